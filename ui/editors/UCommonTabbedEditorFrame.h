#pragma once
#include "ui/editors/UCommonTabbedEditor.h"
#include <QAction>
#include <QIcon>
#include <QWidget>

class QsciScintilla;
class QToolBar;

// Base of the four editor kinds; each tab of the main window holds one.
class TCommonTabbedEditorFrame : public QWidget, public ICommonTabbedEditor {
  Q_OBJECT
public:
  explicit TCommonTabbedEditorFrame(QWidget* owner = nullptr);

  QString GetCaption() const override;
  bool IsModified() const override;
  TMapDocument* GetDocument() const override { return FDocument; }
  int GetImageIndex() const override { return -1; }
  QWidget* GetFrame() override { return this; }
  TNotifyEvent GetOnModifiedChanged() const override { return OnModifiedChanged; }
  void SetOnModifiedChanged(TNotifyEvent handler) override { OnModifiedChanged = std::move(handler); }

  // The shell's edit, search and bookmark commands act on this editor: the script editor of
  // a Lua page, the text editor of a text page, the text view of an XML page while it shows.
  virtual QsciScintilla* GetTextEditor() { return nullptr; }
  // The TEditorCap bits of what GetTextEditor allows right now.
  virtual TEditorCaps GetEditorCaps() const { return 0; }
  bool ChangeLineComments(bool comment) override { Q_UNUSED(comment); return false; }
  void ShowTextView() override {}
  // The page's own commands for one of its editors, shown first in that editor's context menu.
  virtual QList<QAction*> ContextActions(QsciScintilla* editor)
  {
    Q_UNUSED(editor);
    return {};
  }
  // The context menu of one of the page's editors at a screen point: the page shows its own
  // menu and gives true, or gives false and the shell shows the ordinary editor menu.
  virtual bool PopupContextMenu(QsciScintilla* editor, const QPoint& globalPos)
  {
    Q_UNUSED(editor);
    Q_UNUSED(globalPos);
    return false;
  }

  TNotifyEvent OnModifiedChanged;

signals:
  // The page asks the shell to open (or activate) the page of a map path; kindName's extension
  // decides the editor kind.
  void OpenFileRequested(const QString& mapPath, const QString& kindName);

protected:
  // Editors call this whenever their modified state may have changed.
  void DoModifiedChanged();
  // Makes the page a view of document (owned by the page from now) in editor: the document
  // takes its current text from the editor for recovery copies, and a text it replaces (reload,
  // restore) goes to ShowReplacedText.
  void ShowDocument(TMapDocument* document, QsciScintilla* editor);
  // Shows a text the document replaced, keeping the caret line and the scroll position.
  virtual void ShowReplacedText(const QString& text);
  // Goes back to what the map holds now (read again); to the text last loaded or saved when
  // the entry is gone. Raises EKmseError when the entry cannot be read.
  void RevertDocument();
  // Sets the editor's whole text keeping its caret line and first visible line.
  static void ReplaceTextKeepingView(QsciScintilla* editor, const QString& text);

  TMapDocument* FDocument = nullptr;
  // The page's inner root, filling the frame. The translation section is named after it, not
  // after the frame's running name.
  QWidget* CreateRoot(const char* name);
  // A command of the page with its caption, theme icon and handler.
  template <class THandler>
  QAction* CreateAction(QWidget* root, const char* name, const QString& caption, const char* icon, THandler handler)
  {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption, root);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  }
  // The page's tool bar: captions beside small icons.
  static QToolBar* CreateToolBar(QWidget* root);

private:
  QsciScintilla* FTextEditor = nullptr; // the document's view
};

// The main window's record of one open tab; it does not own the sheet.
struct TEditorPage {
  QWidget* Sheet = nullptr;
  ICommonTabbedEditor* Editor = nullptr;
};
