#pragma once
#include <QDialog>
#include <QString>

class TMapManager;
class TKRPFrame;
class QsciScintilla;
class QsciLexerLua;
class QsciLexerXML;
class QPushButton;
class QLabel;

// Lets the user pick one file of the open map by mask, with a read-only preview.
class TEmbFileChooseDialog : public QDialog {
  Q_OBJECT
public:
  explicit TEmbFileChooseDialog(QWidget* owner = nullptr);
  ~TEmbFileChooseDialog() override;

  // The chosen map path; empty when cancelled or when there is no map (then nothing is shown).
  static QString ChooseMapFile(TMapManager* mapManager, const QString& mask, QWidget* owner = nullptr);

  // Shows the entries matching mask and selects the first node.
  void Setup(TMapManager* mapManager, const QString& mask);
  QString ChosenPath() const { return FChosenPath; }

  TKRPFrame* KRPFrame() const { return KRPFrame1; }
  QsciScintilla* Preview() const { return synedtPreview; }
  QPushButton* ChooseButton() const { return btnChoose; }

private:
  void Choose(const QString& path);
  void ShowPreview(const QString& path, const QString& displayName);

  TKRPFrame* KRPFrame1 = nullptr;
  QLabel* lblPreview = nullptr;
  QsciScintilla* synedtPreview = nullptr;
  QPushButton* btnChoose = nullptr;
  QPushButton* btnCancel = nullptr;
  QsciLexerLua* FLuaLexer = nullptr; // created by the first Setup
  QsciLexerXML* FXmlLexer = nullptr;
  TMapManager* FMapManager = nullptr;
  QString FChosenPath;
};
