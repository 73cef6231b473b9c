/*
 * Moves text in and out of a Scintilla editor as UTF-8 bytes with explicit lengths, so embedded
 * NULs survive both ways.
 */
#include "ui/editors/UScintillaText.h"

#include <Qsci/qsciscintilla.h>

void SetScintillaText(QsciScintilla* editor, const QString& text)
{
  const QByteArray bytes = text.toUtf8(); // the page's editors run in UTF-8 mode
  editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                        bytes.constData());
  // Matches setText, so the load itself cannot be undone.
  editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

QString ScintillaText(const QsciScintilla* editor)
{
  const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  QByteArray bytes(qsizetype(length) + 1, Qt::Uninitialized); // room for the closing NUL
  editor->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                        static_cast<void*>(bytes.data()));
  // SCI_GETTEXT writes the text plus a closing NUL; truncating drops that NUL. For example, "a\0b"
  // fills 4 bytes and is cut to 3.
  bytes.truncate(length);
  return QString::fromUtf8(bytes);
}
