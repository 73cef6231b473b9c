#include "core/lua/ULuaScriptFunctionsScaner.h"

namespace {

enum TDefState { dsUndecided, dsGood, dsBad };
enum TParamState { psStart, psAfterName, psAfterComma, psAfterDots, psClosed, psFailed };

const QString UnknownName = QStringLiteral("???");

void SetUnknownParams(TXIntFuncItem* item)
{
  item->Params.clear();
  auto param = std::make_unique<TXFuncParam>();
  param->Name = UnknownName;
  item->Params.push_back(std::move(param));
}

} // namespace

void TLuaScriptFunctionsScaner::SkipBlanks(bool advanceFirst)
{
  if (advanceFirst)
    FLexer.Next();
  while (FLexer.GetTokenKind() == tkSpace)
    FLexer.Next();
}

// Reads `a.b.c`; false when there is no name or it ends with a dot (then "???" is appended).
// Leaves the lexer on the first token after the name.
bool TLuaScriptFunctionsScaner::ReadDottedName(QString* name)
{
  name->truncate(0); // keeps the buffer: this runs for every identifier
  while (FLexer.GetTokenKind() == tkIdentifier) {
    name->append(FLexer.GetTokenView());
    SkipBlanks(true);
    if (FLexer.GetEol() || !FLexer.IsSymbol(u'.'))
      break;
    name->append(u'.');
    SkipBlanks(true);
    if (FLexer.GetEol())
      break;
  }
  if (name->isEmpty())
    return false;
  if (name->endsWith(u'.')) {
    name->append(UnknownName);
    return false;
  }
  return true;
}

// On a `.` that starts `...`: moves to its last dot.
bool TLuaScriptFunctionsScaner::IsDots()
{
  const int pos = FLexer.GetTokenPos();
  if (!FLexer.IsSymbol(u'.') || QStringView(FText).mid(pos, 3) != u"...")
    return false;
  FLexer.Next();
  FLexer.Next();
  return true;
}

// On the `:` of `function t:m`: appends `:m` to the name, and self to the parameters.
bool TLuaScriptFunctionsScaner::ReadMethodName(TXIntFuncItem* item)
{
  SkipBlanks(true);
  if (FLexer.GetTokenKind() != tkIdentifier) {
    item->Name += QStringLiteral(":???");
    return false;
  }
  item->Name += u':' + FLexer.GetToken();
  auto self = std::make_unique<TXFuncParam>();
  self->Name = QStringLiteral("self");
  item->Params.push_back(std::move(self));
  SkipBlanks(true);
  return true;
}

// The lexer is on `(`; reads the names up to `)`.
void TLuaScriptFunctionsScaner::ReadParams(TXIntFuncItem* item, int* state)
{
  TParamState ps = psStart;
  QStringList names;
  while (ps != psClosed && ps != psFailed) {
    FLexer.Next();
    SkipBlanks(false);
    if (FLexer.GetEol())
      ps = psFailed;
    else if (FLexer.IsSymbol(u')'))
      ps = (ps == psStart || ps == psAfterName || ps == psAfterDots) ? psClosed : psFailed;
    else if (FLexer.IsSymbol(u','))
      ps = ps == psAfterName ? psAfterComma : psFailed;
    else if (FLexer.GetTokenKind() == tkIdentifier && (ps == psStart || ps == psAfterComma)) {
      names << FLexer.GetToken();
      ps = psAfterName;
    } else if (IsDots() && (ps == psStart || ps == psAfterComma)) {
      names << QStringLiteral("...");
      ps = psAfterDots;
    } else
      ps = psFailed;
  }
  if (ps == psFailed) {
    SetUnknownParams(item);
    *state = dsBad;
    return;
  }
  for (const QString& n : names) {
    auto param = std::make_unique<TXFuncParam>();
    param->Name = n;
    item->Params.push_back(std::move(param));
  }
  if (*state == dsUndecided)
    *state = dsGood;
}

void TLuaScriptFunctionsScaner::Scan(const QString& text, const TCancelTest& cancelled)
{
  FItems.clear();
  FTable.Clear();
  FText = text;
  FLexer.ResetRange();
  FLexer.SetLine(FText, 1);
  QString prev; // a name that may be assigned a function
  QString name;
  auto finish = [this](std::unique_ptr<TXIntFuncItem> item, int state) {
    if (item->Name.isEmpty() && state == dsUndecided)
      state = dsBad;
    item->Complete = state == dsGood;
    FItems.push_back(std::move(item));
  };
  unsigned steps = 0; // since the last cancel test
  while (!FLexer.GetEol()) {
    if (cancelled && ++steps == 4096) {
      steps = 0;
      if (cancelled())
        break;
    }
    const bool plain = ReadDottedName(&prev);
    if (FLexer.GetEol())
      break;
    if (!prev.isEmpty()) {
      if (!FLexer.IsSymbol(u'=')) {
        prev.truncate(0);
        continue; // look at this token again
      }
      SkipBlanks(true);
    }
    // a keyword token is lower case already: `function2` is one too, but of another length
    if (FLexer.GetTokenKind() == tkKey && FLexer.GetTokenView() == u"function") {
      auto item = std::make_unique<TXIntFuncItem>();
      int state = dsUndecided;
      item->Position = FLexer.GetTokenPos();
      SkipBlanks(true);
      if (FLexer.GetEol()) {
        finish(std::move(item), state);
        break;
      }
      if (ReadDottedName(&name)) {
        item->Name = name;
        if (FLexer.IsSymbol(u':') && !ReadMethodName(item.get()))
          state = dsBad;
      } else if (!name.isEmpty()) {
        item->Name = name;
        state = dsBad;
      } else if (prev.isEmpty()) {
        item->Name = UnknownName;
        state = dsBad;
      } else {
        item->Name = prev;
        if (!plain)
          state = dsBad;
      }
      if (FLexer.IsSymbol(u'('))
        ReadParams(item.get(), &state);
      else {
        SetUnknownParams(item.get());
        state = dsBad;
      }
      finish(std::move(item), state);
    }
    prev.truncate(0);
    FLexer.Next();
  }
  // The name with its parameter list, so that `a.b.c(x)` records the tables `a` and `a.b`; a
  // method's table is the name before its `:`.
  for (const auto& item : FItems) {
    const QString name = item->Name.section(u':', 0, 0);
    if (name.contains(u'.')) // a plain name has no table to record
      FTable.AddFromFunctionDef(name + u'(' + item->ParamsText() + u')');
  }
}
