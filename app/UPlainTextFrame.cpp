/*
 * Shows a file's text read-only in a Scintilla editor that fills the frame, with a fixed-width
 * system font, line numbers and word wrap; LoadText sets both the text and the name the page
 * reports.
 */
#include "app/UPlainTextFrame.h"

#include <Qsci/qsciscintilla.h>
#include <QFontDatabase>
#include <QVBoxLayout>

TPlainTextFrame::TPlainTextFrame(QWidget* owner) : TCommonTabbedEditorFrame(owner), FEditor(new QsciScintilla(this))
{
  FEditor->setObjectName(QStringLiteral("synedtText"));
  FEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  FEditor->setMarginLineNumbers(0, true);
  FEditor->setMarginWidth(0, QStringLiteral("00000"));
  FEditor->setWrapMode(QsciScintilla::WrapWord);
  FEditor->setUtf8(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEditor);
}

void TPlainTextFrame::LoadText(const QString& fileName, const QString& text)
{
  FFileName = fileName;
  // The editor is writable only for this one call, so the page stays read-only to the user.
  FEditor->setReadOnly(false);
  FEditor->setText(text);
  FEditor->setReadOnly(true);
}
