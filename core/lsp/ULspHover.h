#pragma once
#include <QString>

class TLuaLibs;
class TXLibRootTableItem;

// The dotted name under the caret: the name segments left of it and the segment it stands in
// (`string.su|b` gives "string.sub", `str|ing.sub` gives "string"). Empty off a name.
QString NameAt(const QString& text, qsizetype offset);

// The library item of that full name (letter case ignored, first library first), or null.
const TXLibRootTableItem* FindLibraryItem(const TLuaLibs& libs, const QString& fullName);

// What a hover shows for an item: its full name with the parameters, the short description and
// one line per parameter, written in the editor's markup and turned into Markdown.
QString ItemHoverMarkdown(const TXLibRootTableItem& item);

// The editor's display-text markup as Markdown: bold and italic kept, colours dropped, a blank
// between columns; the plain text is escaped.
QString MarkupToMarkdown(const QString& markup);
