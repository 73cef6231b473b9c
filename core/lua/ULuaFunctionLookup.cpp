#include "core/lua/ULuaFunctionLookup.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lua/LuaSyntax.h"

namespace {

// Reads a text right to left as its lines joined by one blank, with strings and comments of
// each line blanked out (each line lexed alone, as the word marks do). Lines are prepared only
// when the walk reaches them, so a call near the caret costs little on a long script.
class TBackwardCodeReader {
public:
  TBackwardCodeReader(QStringView text, qsizetype caret) : FText(text)
  {
    caret = qBound(qsizetype(0), caret, text.size());
    qsizetype lineEnd = caret;
    while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != u'\r')
      ++lineEnd;
    LoadLineEndingAt(lineEnd);
    FPos = caret - FLineStart;
  }

  bool AtStart() const { return FPos == 0 && FLineStart == 0; }
  // The character left of the position; the blank that joins two lines at a line start.
  QChar Peek() const { return FPos > 0 ? FLine[FPos - 1] : QChar(u' '); }
  void Back()
  {
    if (FPos > 0)
      --FPos;
    else if (FLineStart > 0) {
      qsizetype end = FLineStart - 1; // on the '\n' (or a lone '\r')
      if (end > 0 && FText[end] == u'\n' && FText[end - 1] == u'\r')
        --end;
      LoadLineEndingAt(end);
      FPos = FLine.size();
    }
  }

private:
  void LoadLineEndingAt(qsizetype end)
  {
    qsizetype start = end;
    while (start > 0 && FText[start - 1] != u'\n' && FText[start - 1] != u'\r')
      --start;
    FLineStart = start;
    FLine = FText.mid(start, end - start).toString();
    if (!HasStringOrComment(FLine))
      return; // most lines: no lexing needed
    TSynLuaSyn lexer;
    lexer.SetLine(FLine, 0);
    for (; !lexer.GetEol(); lexer.Next()) {
      const TtkTokenKind kind = lexer.GetTokenKind();
      if (kind == tkString || kind == tkComment || kind == tkLuaMString)
        BlankOut(lexer.GetTokenPos(), lexer.GetTokenLen());
    }
  }
  static bool HasStringOrComment(const QString& line)
  {
    for (QChar c : line)
      if (c == u'"' || c == u'\'' || c == u'-' || c == u'[')
        return true;
    return false;
  }
  void BlankOut(int pos, int len)
  {
    for (int i = pos; i < pos + len && i < FLine.size(); ++i)
      FLine[i] = u' ';
  }

  QStringView FText;
  QString FLine;
  qsizetype FLineStart = 0;
  qsizetype FPos = 0;
};

} // namespace

bool IsLuaIdentChar(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
         (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

TLuaFunctionLookup::TLuaFunctionLookup(const TLuaLibs* libs, const TAbstractLibParser* scriptLib)
{
  for (int i = 0; libs && i < libs->Count(); ++i)
    AddFunctions(libs->Items(i));
  AddFunctions(scriptLib);
}

TLuaFunctionLookup::TLuaFunctionLookup(const TLuaFunctionLookup& libraries, const TAbstractLibParser* scriptLib)
    : FByName(libraries.FByName), FParamCountOf(libraries.FParamCountOf)
{
  AddFunctions(scriptLib);
}

void TLuaFunctionLookup::AddFunctions(const TAbstractLibParser* parser)
{
  for (int i = 0; parser && i < parser->Count(); ++i)
    if (auto* f = dynamic_cast<const TXFuncItem*>(parser->Items(i))) {
      QList<const TXFuncItem*>& same = FByName[f->GetFullName().toUpper()];
      same << f;
      FParamCountOf.insert(f, same.size() == 1 ? f->ParamCount() : -1);
      if (same.size() == 2) // a second of a name makes the first one's count unknown too
        FParamCountOf.insert(same.first(), -1);
    }
}

QList<const TXFuncItem*> TLuaFunctionLookup::FindFunctions(const QString& name) const
{
  return FByName.value(name.toUpper());
}

int TLuaFunctionLookup::GetParamCount(const QString& name) const
{
  const auto it = FByName.constFind(name.toUpper());
  return it != FByName.cend() && it->size() == 1 ? it->first()->ParamCount() : -1;
}

QStringList TLuaFunctionLookup::GetParamCategories(const QString& name, int index) const
{
  for (const TXFuncItem* f : FindFunctions(name))
    if (index >= 0 && index < f->ParamCount())
      return f->GetParam(index)->Categories;
  return {};
}

RLuaEnclosingCall TLuaFunctionLookup::FindEnclosingCall(QStringView text, qsizetype caret) const
{
  RLuaEnclosingCall call;
  TBackwardCodeReader r(text, caret);
  while (!r.AtStart()) {
    const QChar c = r.Peek();
    r.Back();
    if (c == u',')
      ++call.ParamIndex;
    else if (c == u')') {
      for (int depth = 1; depth > 0 && !r.AtStart(); r.Back())
        depth += r.Peek() == u')' ? 1 : r.Peek() == u'(' ? -1 : 0;
      if (!r.AtStart())
        r.Back(); // what stands just left of the "(" is passed as well
    } else if (c == u'(') {
      TBackwardCodeReader n = r;
      while (!n.AtStart() && !IsLuaIdentChar(n.Peek()))
        n.Back();
      QString name;
      while (!n.AtStart() && (IsLuaIdentChar(n.Peek()) || n.Peek() == u'.')) {
        name.prepend(n.Peek());
        n.Back();
      }
      name = name.toUpper();
      if (FByName.contains(name)) {
        call.Found = true;
        call.Name = name;
        return call;
      }
    }
  }
  return {};
}
