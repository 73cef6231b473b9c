#pragma once
#include "ui/editors/UCommonTabbedEditorFrame.h"
#include <QByteArray>
#include <memory>

class QsciScintilla;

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

  QString GetFileName() const override;
  int GetImageIndex() const override { return 3; }
  bool IsModified() const override { return false; }
  bool Save() override { return false; }

  // The text editor while the text view is the active page, else nullptr.
  QsciScintilla* ActiveTextEditor() const;

signals:
  // The active view changed, and with it whether ActiveTextEditor() gives an editor.
  void ActiveViewChanged();

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
