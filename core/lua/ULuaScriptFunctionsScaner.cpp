#include "core/lua/ULuaScriptFunctionsScaner.h"

namespace {

enum TDefState { dsUndecided, dsGood, dsBad };
enum TParamState { psStart, psAfterName, psAfterComma, psAfterDots, psClosed, psFailed };

const QString UnknownName = QStringLiteral("???");
constexpr QStringView FunctionWord(u"function", 8);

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

QString TLuaScriptFunctionsScaner::RDottedName::Text(const QString& source) const
{
  QString text;
  for (const auto& [pos, length] : Parts) {
    if (!text.isEmpty())
      text += u'.';
    text += QStringView(source).mid(pos, length);
  }
  if (Dangling)
    text += u'.' + UnknownName;
  return text;
}

// Reads `a.b.c`; false when there is no name or it ends with a dot (then it is dangling).
// Leaves the lexer on the first token after the name.
bool TLuaScriptFunctionsScaner::ReadDottedName(RDottedName* name)
{
  name->Clear();
  while (FLexer.GetTokenKind() == tkIdentifier) {
    name->Parts.emplace_back(FLexer.GetTokenPos(), FLexer.GetTokenLen());
    SkipBlanks(true);
    if (FLexer.GetEol() || !FLexer.IsSymbol(u'.'))
      break;
    name->Dangling = true;
    SkipBlanks(true);
    if (FLexer.GetEol())
      break;
    name->Dangling = FLexer.GetTokenKind() != tkIdentifier;
  }
  return !name->IsEmpty() && !name->Dangling;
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
  const auto add = [item](QString name) {
    auto param = std::make_unique<TXFuncParam>();
    param->Name = std::move(name);
    item->Params.push_back(std::move(param));
  };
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
      add(FLexer.GetToken());
      ps = psAfterName;
    } else if (IsDots() && (ps == psStart || ps == psAfterComma)) {
      add(QStringLiteral("..."));
      ps = psAfterDots;
    } else
      ps = psFailed;
  }
  if (ps == psFailed) { // what was read goes, `self` too
    SetUnknownParams(item);
    *state = dsBad;
    return;
  }
  if (*state == dsUndecided)
    *state = dsGood;
}

void TLuaScriptFunctionsScaner::Scan(const QString& text, const TCancelTest& cancelled)
{
  FItems.clear();
  FText = text;
  FLexer.ResetRange();
  FLexer.SetLine(FText, 1);
  RDottedName prev; // a name that may be assigned a function
  RDottedName name;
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
    if (!prev.IsEmpty()) {
      if (!FLexer.IsSymbol(u'=')) {
        prev.Clear();
        continue; // look at this token again
      }
      SkipBlanks(true);
    }
    // a keyword token is lower case already: `function2` is one too, but of another length
    if (FLexer.GetTokenKind() == tkKey && FLexer.GetTokenView() == FunctionWord) {
      auto item = std::make_unique<TXIntFuncItem>();
      int state = dsUndecided;
      item->Position = FLexer.GetTokenPos();
      SkipBlanks(true);
      if (FLexer.GetEol()) {
        finish(std::move(item), state);
        break;
      }
      if (ReadDottedName(&name)) {
        item->Name = name.Text(FText);
        if (FLexer.IsSymbol(u':') && !ReadMethodName(item.get()))
          state = dsBad;
      } else if (!name.IsEmpty()) {
        item->Name = name.Text(FText);
        state = dsBad;
      } else if (prev.IsEmpty()) {
        item->Name = UnknownName;
        state = dsBad;
      } else {
        item->Name = prev.Text(FText);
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
    prev.Clear();
    FLexer.Next();
  }
}

TLuaLibTable TLuaScriptFunctionsScaner::FunctionTable() const
{
  TLuaLibTable table;
  // The name with its parameter list, so that `a.b.c(x)` records the tables `a` and `a.b`; a
  // method's table is the name before its `:`.
  for (const auto& item : FItems) {
    const QString name = item->Name.section(u':', 0, 0);
    if (name.contains(u'.')) // a plain name has no table to record
      table.AddFromFunctionDef(name + u'(' + item->ParamsText() + u')');
  }
  return table;
}
