/*
 * Finds the dotted name around a caret offset, looks it up case-insensitively across the loaded
 * libraries, and builds the hover Markdown for the item found. The text is first composed in the
 * editor's style markup (`\style{+B}` and the like), one line each for the header, the short
 * description and every parameter. Each line is then run through ParseMarkup and turned into
 * Markdown with bold and italic marks and escaped plain text, and the lines are joined by blank
 * lines so each stays its own paragraph.
 */
#include "core/lsp/ULspHover.h"
#include "core/base/UMarkupText.h"
#include "core/libs/UExtLuaLibs.h"

#include <algorithm>

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Each of these characters gets a backslash in front, so names such as `a_b` are not read as
// emphasis.
const QString MarkdownSpecial = QStringLiteral("\\`*_[]<>#|~");

QString EscapeMarkdown(QStringView text)
{
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (MarkdownSpecial.contains(c))
      out += u'\\';
    out += c;
  }
  return out;
}

} // namespace

QString NameAt(const QString& text, qsizetype offset)
{
  offset = qBound<qsizetype>(0, offset, text.size());
  qsizetype start = offset;
  // Walks left over name characters and dots; in "x = string.su|b" it stops at the blank, and end
  // then walks right to just after 'b', giving "string.sub".
  while (start > 0 && (IsNameChar(text[start - 1]) || text[start - 1] == u'.'))
    --start;
  qsizetype end = offset;
  while (end < text.size() && IsNameChar(text[end]))
    ++end;
  // Leading dots are dropped so the result never starts with one; end walks only name characters,
  // so it stops at the next dot.
  while (start < end && text[start] == u'.')
    ++start;
  return text.mid(start, end - start);
}

const TXLibRootTableItem* FindLibraryItem(const TLuaLibs& libs, const QString& fullName)
{
  if (fullName.isEmpty())
    return nullptr;
  for (int i = 0; i < libs.Count(); ++i) {
    const TAbstractLibParser* lib = libs.Items(i);
    // The first match wins, in library order and then item order.
    for (int j = 0; j < lib->Count(); ++j)
      if (lib->Items(j)->GetFullName().compare(fullName, Qt::CaseInsensitive) == 0)
        return lib->Items(j);
  }
  return nullptr;
}

QString ItemHoverMarkdown(const TXLibRootTableItem& item)
{
  QStringList lines;
  QString head = QStringLiteral("\\style{+B}") + item.GetFullName() + QStringLiteral("\\style{-B}");
  const auto* function = dynamic_cast<const TXFuncItem*>(&item);
  // For a function, ParamsText "a,b" becomes "(a, b)".
  if (function)
    head += QLatin1Char('(') + function->ParamsText().replace(u',', QStringLiteral(", ")) + QLatin1Char(')');
  else if (dynamic_cast<const TXLibItem*>(&item))
    head += QStringLiteral(" library");
  else
    head += QStringLiteral(" global var");
  lines << head;
  if (!item.ShortDescription.isEmpty())
    lines << item.ShortDescription;
  if (function)
    for (const auto& param : function->Params)
      lines << QStringLiteral("\\style{+I}%1\\style{-I}").arg(param->Name) +
                   (param->ShortDescription.isEmpty() ? QString() : QStringLiteral(": ") + param->ShortDescription);
  QStringList markdown;
  for (const QString& line : lines)
    markdown << MarkupToMarkdown(line);
  return markdown.join(QStringLiteral("\n\n"));
}

QString MarkupToMarkdown(const QString& markup)
{
  QString out;
  int column = 0;
  for (const RMarkupRun& run : ParseMarkup(markup)) {
    // A change of column gives one blank; column starts at 0, so a first run in column 0 gets
    // none.
    if (run.Column != column)
      out += u' ';
    column = run.Column;
    const QString mark = QString(run.Bold ? QStringLiteral("**") : QString()) + (run.Italic ? QStringLiteral("*") : QString());
    QString closing = mark;
    // With both bold and italic the run becomes ***text***.
    std::reverse(closing.begin(), closing.end());
    out += mark + EscapeMarkdown(run.Text) + closing;
  }
  return out;
}
