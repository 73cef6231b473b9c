#include "core/lua/ULuaFrameEditorCompletion.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lua/ULuaLibsIndex.h"
#include "core/lua/ULuaScriptTokensScaner.h"

namespace {

bool IsWordStop(QChar c)
{
  return c == u'\t' || QStringView(u" (,[;+-/*={").contains(c);
}

// Index of the first of the parameter's categories that the item has; -1 when none.
int FirstMatchingCategory(const TXLibRootItem& item, const QStringList& paramCategories)
{
  for (int i = 0; i < paramCategories.size(); ++i)
    if (item.Categories.contains(paramCategories[i], Qt::CaseInsensitive))
      return i;
  return -1;
}

QString DisplayTextOf(const TXLibRootTableItem& item, const QHash<const TXLibRootTableItem*, QString>* made)
{
  if (made)
    if (const auto it = made->constFind(&item); it != made->cend())
      return *it;
  return item.GetDisplayText();
}

const QString LibraryPrefix = QStringLiteral("\\color{clGreen}library\\color{clBlack}       \\column{}\\style{+B}");

// Lines end at LF, CR LF or CR, as the editor control and the language protocol count them.
qsizetype LineEndFrom(const QString& text, qsizetype from)
{
  while (from < text.size() && text[from] != u'\n' && text[from] != u'\r')
    ++from;
  return from;
}

} // namespace

qsizetype RLuaEditSnapshot::CaretOffset() const
{
  qsizetype start = 0;
  for (int l = 0; l < Line; ++l) {
    const qsizetype end = LineEndFrom(Text, start);
    if (end == Text.size())
      return Text.size();
    start = end + (Text[end] == u'\r' && end + 1 < Text.size() && Text[end + 1] == u'\n' ? 2 : 1);
  }
  return start + qBound(0, Column, int(LineEndFrom(Text, start) - start));
}

QStringView RLuaEditSnapshot::CaretLine() const
{
  const qsizetype caret = CaretOffset();
  qsizetype start = caret;
  while (start > 0 && Text[start - 1] != u'\n' && Text[start - 1] != u'\r')
    --start;
  return QStringView(Text).mid(start, LineEndFrom(Text, caret) - start);
}

TLuaFrameEditorCompletion::TLuaFrameEditorCompletion(const RLuaEditSnapshot& snapshot,
                                                     const TLuaFunctionLookup* lookup)
    : FSnapshot(snapshot), FLookup(lookup)
{
  if (!FLookup)
    FLookup = &FOwnLookup.emplace(snapshot.Libs, snapshot.ScriptLib);
}

void TLuaFrameEditorCompletion::ParseCurrentWord()
{
  FWord.clear();
  FQualifier.clear();
  const QStringView line = FSnapshot.CaretLine();
  const int caret = FSnapshot.Column;
  if (caret > line.size())
    return; // the caret stands past the end of the line
  int p = caret - 1; // 0-based index of the character left of the caret
  if (p >= 1 && line[p - 1] == u'.' && line[p] == u'.')
    return; // right after a concatenation: complete globals
  bool passedDot = false;
  for (; p >= 0 && !IsWordStop(line[p]); --p) {
    const QChar c = line[p];
    FWord.prepend(c);
    if (passedDot)
      FQualifier.prepend(c);
    if (c == u'.')
      passedDot = true;
    if (p >= 2 && line[p - 1] == u'.' && line[p - 2] == u'.')
      break;
  }
}

RCompletionList TLuaFrameEditorCompletion::BuildList()
{
  ParseCurrentWord();
  FList = {};
  FOfferedLibraries.clear();
  FList.Word = FWord;
  FList.Qualifier = FQualifier;
  FList.ReplaceLength = int(FWord.size() - (FWord.lastIndexOf(u'.') + 1));

  const RLuaEnclosingCall call = FLookup->FindEnclosingCall(FSnapshot.Text, FSnapshot.CaretOffset());
  const QStringList categories = call.Found ? FLookup->GetParamCategories(call.Name, call.ParamIndex) : QStringList();

  // The candidates in their order: each library's items, then the script's functions.
  const TLuaLibsIndex* index = FSnapshot.LibsIndex;
  QList<const TXLibRootTableItem*> candidates;
  TLuaTableNames tables = index ? index->Tables() : TLuaTableNames();
  QSet<QString> known; // the names the script's words do not repeat, beyond the index's
  const TLuaLibs* libs = FSnapshot.Libs;
  for (int l = 0; libs && l < libs->Count(); ++l) {
    const TAbstractLibParser* lib = libs->Items(l);
    for (int i = 0; i < lib->Count(); ++i)
      candidates << lib->Items(i);
    if (!index) {
      TLuaLibsIndex::AddTables(*lib, tables);
      TLuaLibsIndex::AddKnownNames(*lib, known);
    }
  }
  if (const TAbstractLibParser* script = FSnapshot.ScriptLib) {
    for (const QString& t : script->GetTables())
      tables.AddPath(t);
    for (int i = 0; i < script->Count(); ++i) {
      const TXLibRootTableItem* item = script->Items(i);
      if (dynamic_cast<const TXFuncItem*>(item))
        candidates << item;
      else if (dynamic_cast<const TXLibItem*>(item))
        tables.AddPath(item->Name); // the tables of the script's dotted function names
    }
    TLuaLibsIndex::AddKnownNames(*script, known);
  }

  // Items of the parameter's first category, then of its second..., then all others; each once.
  QList<QList<const TXLibRootTableItem*>> byCategory(categories.size() + 1);
  for (const TXLibRootTableItem* item : candidates) {
    const int c = FirstMatchingCategory(*item, categories);
    byCategory[c < 0 ? categories.size() : c] << item;
  }
  for (const auto& group : byCategory)
    for (const TXLibRootTableItem* item : group)
      AddItem(*item);

  TLuaScriptTokensScaner tokens;
  tokens.Scan(WithoutWordAtCaret());
  if (index)
    tokens.RemoveKnown(index->KnownNames());
  tokens.RemoveKnown(known);
  for (int i = 0; i < tokens.Count(); ++i)
    AddItem(*tokens.Items(i));

  AddTableNames(tables.Names());
  return std::move(FList);
}

// The script's text with the name the caret stands in blanked out: the word being typed is
// not one of the script's words unless it also stands elsewhere.
QString TLuaFrameEditorCompletion::WithoutWordAtCaret() const
{
  const QString& text = FSnapshot.Text;
  const qsizetype caret = qBound<qsizetype>(0, FSnapshot.CaretOffset(), text.size());
  qsizetype from = caret;
  qsizetype to = caret;
  while (from > 0 && IsLuaIdentChar(text.at(from - 1)))
    --from;
  while (to < text.size() && IsLuaIdentChar(text.at(to)))
    ++to;
  if (from == to)
    return text;
  return QString(text).replace(from, to - from, QString(to - from, u' '));
}

void TLuaFrameEditorCompletion::AddItem(const TXLibRootTableItem& item)
{
  if (auto* own = dynamic_cast<const TXIntFuncItem*>(&item); own && !own->Complete)
    return;
  const bool inQualifiedTable = !FQualifier.isEmpty() && item.TablePath.left(FWord.size()) == FQualifier;
  if (!inQualifiedTable && !(item.TablePath.isEmpty() && item.Name.startsWith(FWord)))
    return;
  const auto* function = dynamic_cast<const TXFuncItem*>(&item);
  const TCompletionKind kind = function                              ? ckFunction
                               : dynamic_cast<const TXVarItem*>(&item) ? ckVariable
                               : dynamic_cast<const TXLibItem*>(&item) ? ckLibrary
                                                                       : ckToken;
  const QHash<const TXLibRootTableItem*, QString>* made =
      FSnapshot.LibsIndex ? &FSnapshot.LibsIndex->DisplayTexts() : nullptr;
  AddOffered(DisplayTextOf(item, made), function ? item.Name + QStringLiteral("()") : item.Name, kind, item.Name,
             item.ShortDescription);
  // A name that no function or several answer counts as having parameters.
  if (function && FLookup->ParamCountOf(function) != 0) {
    FList.Items.last().CaretOffset = -1;
    FList.Items.last().OpensParamsHint = true;
  }
}

void TLuaFrameEditorCompletion::AddTableNames(const QStringList& names)
{
  // Only names one level below what is typed: `a.` offers `b` of `a.b`, never `c` of `a.b.c`
  // nor `x` of `ab.x`.
  const QString prefix = FQualifier.isEmpty() ? FWord : FQualifier + u'.';
  for (const QString& n : names) {
    if (!n.startsWith(prefix) || n.mid(prefix.size()).contains(u'.'))
      continue;
    const QString insert = n.mid(n.lastIndexOf(u'.') + 1);
    if (insert.isEmpty() || FOfferedLibraries.contains(insert))
      continue; // a library item of that name is in the list already
    AddOffered(LibraryPrefix + insert + QStringLiteral("\\style{-B}"), insert, ckLibrary, insert, {});
  }
}

void TLuaFrameEditorCompletion::AddOffered(const QString& display, QString insert, TCompletionKind kind,
                                           const QString& name, const QString& description)
{
  // A name that spells its table (a script's `a.b.c`) inserts only what follows the typed
  // qualifier, since the qualifier is already in the text.
  if (!FQualifier.isEmpty() && insert.startsWith(FQualifier + u'.'))
    insert.remove(0, FQualifier.size() + 1);
  RCompletionItem item;
  item.DisplayText = display;
  item.InsertText = insert;
  item.Kind = kind;
  item.Name = name;
  item.ShortDescription = description;
  if (kind == ckLibrary)
    FOfferedLibraries.insert(insert);
  FList.Items << item;
}

QList<int> FilterCompletionItems(const QList<RCompletionItem>& items, const QString& typed)
{
  QList<int> shown;
  for (int i = 0; i < items.size(); ++i)
    if (items[i].InsertText.startsWith(typed))
      shown << i;
  return shown;
}

bool IsCompletionEndOfToken(QChar c)
{
  return QStringView(u"{}()[],;+-/*<>=. ").contains(c);
}
