/*
 * Answers navigation questions from one finished analysis of a script: the name at an offset,
 * where it is defined, all its uses, and whether and how it can be renamed. It also finds library
 * items and builds their hint text. TLuaNavigation holds only a reference to the analysis, so it
 * must not outlive that analysis; offsets in and out are QString indices of the analysis's text.
 * TLuaReferencesModel shows the rows that References builds. EditorPositions turns such indices
 * into the editor's UTF-8 byte positions.
 */
#include "ui/editors/ULuaFrame_Navigation.h"
#include "core/libs/UAbstractLibParser.h"
#include "core/libs/UCommonLibDefs.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lua/USelectionLights.h"
#include "core/settings/UDKConsts.h"

namespace {
constexpr int DescriptionWidth = 60; // characters of a description line in the hint window

// Lines of at most width characters, broken at blanks where there are any.
QStringList Wrapped(const QString& text, int width)
{
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    QString line;
    for (const QString& word : paragraph.simplified().split(u' ', Qt::SkipEmptyParts)) {
      // Example at width 10: with the line "aaaa bbbb" (9 characters), the word "cc" would make
      // 12, so the line is flushed first. A word longer than the width still goes alone on a line,
      // unbroken.
      if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
        lines << line;
        line.clear();
      }
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // An empty or blank paragraph adds no line, so blank lines in the text are dropped.
    if (!line.isEmpty())
      lines << line;
  }
  return lines;
}
} // namespace

QString TLuaNavigation::NameAt(qsizetype offset) const
{
  // ReferenceAt gives -1 off any reference; the name is the text of the reference's range.
  const int ref = FAnalysis.ReferenceAt(offset);
  if (ref < 0)
    return {};
  const RLuaReference& r = FAnalysis.References()[size_t(ref)];
  return FAnalysis.Text().mid(r.Start, r.End - r.Start);
}

RLuaDefinition TLuaNavigation::Definition(qsizetype offset, const TLuaLibs* libs) const
{
  RLuaDefinition result;
  const int ref = FAnalysis.ReferenceAt(offset);
  if (ref < 0)
    return result;
  result.Name = NameAt(offset);
  const RLuaReference& r = FAnalysis.References()[size_t(ref)];
  const RLuaSymbol& symbol = FAnalysis.Symbols()[size_t(r.Symbol)];
  // An implicit local has no declaration in the text, so its enclosing function's name range is
  // used instead. The range stays {-1, -1} when the reference has no function.
  if (symbol.Kind == skImplicit) {
    if (r.Function >= 0)
      result.Range = FAnalysis.Functions()[size_t(r.Function)].NameRange;
    return result;
  }
  // Only the first definition is used. A name with none in the script is looked up in libs when
  // they are given. When nothing is found, the caller gets Name with neither a Range nor a
  // LibraryItem.
  const std::vector<RLuaTextRange> definitions = FAnalysis.Definitions(offset);
  if (!definitions.empty())
    result.Range = definitions.front();
  else if (libs)
    result.LibraryItem = FindLibraryItem(*libs, symbol.Name);
  return result;
}

QVector<RLuaReferenceRow> TLuaNavigation::References(qsizetype offset) const
{
  QVector<RLuaReferenceRow> rows;
  const int ref = FAnalysis.ReferenceAt(offset);
  if (ref < 0)
    return rows;
  const QString& text = FAnalysis.Text();
  // line, lineStart and i carry over from one reference to the next, so this relies on
  // ReferencesOf giving the references in ascending start order.
  int line = 0;
  qsizetype lineStart = 0, i = 0;
  for (int index : FAnalysis.ReferencesOf(FAnalysis.References()[size_t(ref)].Symbol)) {
    const RLuaReference& r = FAnalysis.References()[size_t(index)];
    for (; i < r.Start; ++i) // in text order: the lines are counted once
      if (EndsTextLine(text, i)) {
        ++line;
        lineStart = i + 1;
      }
    qsizetype lineEnd = lineStart;
    // The row's text runs to the next CR or LF, so it never holds the line end.
    while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != u'\r')
      ++lineEnd;
    // The column is the distance from the line start in QString units, not editor bytes.
    rows.append({{r.Start, r.End}, line, int(r.Start - lineStart), r.Kind, text.mid(lineStart, lineEnd - lineStart)});
  }
  return rows;
}

bool TLuaNavigation::CanRename(qsizetype offset) const
{
  const int ref = FAnalysis.ReferenceAt(offset);
  // This applies the same rule as Definition: implicit symbols are never renamable.
  return ref >= 0 && FAnalysis.Symbols()[size_t(FAnalysis.References()[size_t(ref)].Symbol)].Kind != skImplicit;
}

std::vector<RLuaTextRange> TLuaNavigation::RenameRanges(qsizetype offset, const QString& newName, QString* why) const
{
  const TDKConsts& c = DKConsts();
  QString reason;
  // The checks run in order and the first failure gives the reason. An empty reason means all of
  // them passed.
  if (!CanRename(offset))
    reason = c.SLUA_RENAME_NOTHING();
  else if (!TLuaAnalysis::IsName(newName))
    reason = c.SLUA_RENAME_NOT_NAME_FMT(newName);
  else if (TLuaAnalysis::IsReservedWord(newName))
    reason = c.SLUA_RENAME_RESERVED_FMT(newName);
  std::vector<RLuaTextRange> ranges;
  if (reason.isEmpty()) {
    ranges = FAnalysis.RenameRanges(offset, newName, nullptr);
    if (ranges.empty()) // the checks above passed: only a clash is left
      reason = c.SLUA_RENAME_CLASH_FMT(newName);
  }
  // On success, why receives an empty string.
  if (why)
    *why = reason;
  return ranges;
}

void TLuaNavigation::LineColumnOf(const QString& text, qsizetype offset, int* line, int* column)
{
  *line = 0;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < offset && i < text.size(); ++i)
    if (EndsTextLine(text, i)) {
      ++*line;
      lineStart = i + 1;
    }
  *column = int(offset - lineStart);
}

const TXLibRootTableItem* TLuaNavigation::FindLibraryItem(const TLuaLibs& libs, const QString& fullName)
{
  // An exact match returns at once. Otherwise the result is the first caseless match across the
  // libraries in order, or null.
  const TXLibRootTableItem* caseless = nullptr;
  for (int l = 0; l < libs.Count(); ++l) {
    const TAbstractLibParser* lib = libs.Items(l);
    for (int i = 0; i < lib->Count(); ++i) {
      const TXLibRootTableItem* item = lib->Items(i);
      const QString name = item->GetFullName();
      if (name == fullName)
        return item;
      if (!caseless && name.compare(fullName, Qt::CaseInsensitive) == 0)
        caseless = item;
    }
  }
  return caseless;
}

QStringList TLuaNavigation::Description(const TXLibRootTableItem& item)
{
  // The display text comes first. The long description follows after a blank line, wrapped to
  // DescriptionWidth. Parameters follow after another blank line, each name in italics through the
  // \style markup.
  QStringList lines{item.GetDisplayText()};
  if (!item.Description.isEmpty()) { // the short description is part of the display text
    lines << QString();
    lines += Wrapped(item.Description, DescriptionWidth);
  }
  // Only function items with at least one parameter get the parameter block.
  if (const auto* function = dynamic_cast<const TXFuncItem*>(&item); function && function->ParamCount()) {
    lines << QString();
    for (const auto& p : function->Params)
      lines << QStringLiteral("\\style{+I}%1\\style{-I}   %2").arg(p->Name, p->ShortDescription);
  }
  return lines;
}

void TLuaReferencesModel::SetRows(QVector<RLuaReferenceRow> rows)
{
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

int TLuaReferencesModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FRows.size());
}

QVariant TLuaReferencesModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= FRows.size())
    return {};
  const RLuaReferenceRow& row = FRows.at(index.row());
  if (role == Qt::DisplayRole)
    return QStringLiteral("%1: %2").arg(row.Line + 1).arg(row.LineText.trimmed());
  if (role == Qt::ToolTipRole)
    return row.LineText;
  return {};
}

std::vector<long> EditorPositions(const QString& text, const std::vector<qsizetype>& offsets)
{
  std::vector<long> positions;
  positions.reserve(offsets.size());
  // i and bytes carry over between offsets, which is why the offsets must ascend. Example: for
  // "aé€x", offset 3 gives 1 + 2 + 3 = 6 bytes. An offset past the text gets the byte length of
  // the whole text.
  long bytes = 0;
  qsizetype i = 0;
  for (qsizetype offset : offsets) {
    for (; i < offset && i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3; // a pair makes 4
    }
    positions.push_back(bytes);
  }
  return positions;
}
