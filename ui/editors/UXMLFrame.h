#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include <QByteArray>
#include <memory>

class QAction;
class QLineEdit;
class QTabBar;
class QTreeView;
class TXmlDocument;
class TXmlTreeModel;
class TXMLFrameForm;

// Read-only view of an XML file of the map: a filtered tree of elements and attributes,
// and the raw text with XML colouring, switched by a tab bar at the bottom.
class TXMLFrame : public TCommonTabbedEditorFrame {
  Q_OBJECT
public:
  explicit TXMLFrame(QWidget* owner = nullptr);
  ~TXMLFrame() override;

  // Called once right after creation. Raises EKmseError with the parser's message when the
  // content is not well-formed XML; the caller then opens no page.
  void LoadDocument(const QString& fileName, const QByteArray& content);

  QString GetFileName() const override { return FFileName; }
  int GetImageIndex() const override { return 3; }
  bool IsModified() const override { return false; }
  bool Save() override { return false; }
  // The text view, only while it is the page shown.
  QsciScintilla* GetTextEditor() override;
  void ShowTextView() override { ShowView(1); }
  TEditorCaps GetEditorCaps() const override;

  // Rebuilds the tree for the text in the current filter mode.
  void ApplyFilter(const QString& text);
  int FilterMode() const { return FFilterMode; }
  TXmlTreeModel* TreeModel() const { return FModel; }
  // Shows the tree (0) or the text view (1), as its tab would.
  void ShowView(int index);

private:
  void FilterOptionsClick(QAction* item);

  QString FFileName;
  int FFilterMode = 0;
  std::unique_ptr<TXmlDocument> FDocument;
  QByteArray FPendingText; // the source, until the text view is first shown
  TXmlTreeModel* FModel = nullptr;
  TXMLFrameForm* FForm = nullptr; // the translated controls
};
