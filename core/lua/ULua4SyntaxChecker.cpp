#include "core/lua/ULua4SyntaxChecker.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4Parser.h"
#include "core/lua/USyntaxCheckerText.h"

#include <optional>

namespace {

const char* const ChunkName = "script";
const QByteArray StopLine = "__stop()\r\n"; // makes a script that compiles fail at once, unrun
const QByteArray StopMessage = "attempt to call global `__stop' (a nil value)";

} // namespace

void TErrors::Add(TLua4State* state, const QByteArray& message, int line)
{
  FItems.push_back(RLua4Error{state, message, line});
}

int TErrors::IndexOf(TLua4State* state) const
{
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[size_t(i)].State == state)
      return i;
  return -1;
}

TErrors& Lua4Errors()
{
  static TErrors errors;
  return errors;
}

int Lua4ErrorHook(TLua4State* state)
{
  QByteArray text;
  if (Lua4Type(state, -1) == ltyString)
    text = QByteArray(Lua4ToString(state, -1), qsizetype(Lua4StrLen(state, -1)));
  int line = -1;
  RLua4Debug frame;
  if (Lua4GetStack(state, 1, &frame) && Lua4GetInfo(state, "Sl", &frame))
    line = frame.CurrentLine;
  Lua4Errors().Add(state, text, line);
  return 0;
}

TLua4SyntaxChecker::TLua4SyntaxChecker()
  : FLineExpr(QStringLiteral("(.+ )at line ([0-9]+) in string \"%1\"").arg(QLatin1String(ChunkName)),
              QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption)
{
}

bool TLua4SyntaxChecker::CheckBytes(const QByteArray& script, QByteArray& message, int& line)
{
  const QByteArray code = StopLine + script;
  int status = lsMemoryError;
  std::optional<RLua4Error> record;
  if (TLua4State* state = Lua4Open(0)) {
    Lua4PushCFunction(state, Lua4ErrorHook);
    Lua4SetGlobal(state, "_ERRORMESSAGE");
    status = Lua4DoBuffer(state, code.constData(), size_t(code.size()), ChunkName);
    if (const int index = Lua4Errors().IndexOf(state); index >= 0)
      record = Lua4Errors().Item(index);
    Lua4Errors().Clear();
    Lua4Close(state);
  }
  if (status == lsOk)
    return true;
  if (!record) {
    message = "Internal error (" + QByteArray::number(status) + ").";
    line = -1;
    return false;
  }
  if (status == lsRunError && record->Line == 1 && record->Message == StopMessage)
    return true;
  message = record->Message;
  message.replace("\n ", " ");
  line = record->Line == -1 ? -1 : record->Line - 1;
  if (status == lsSyntaxError) {
    // Latin-1 keeps every byte as one character, so the match maps straight back to bytes.
    const QRegularExpressionMatch match = FLineExpr.match(QString::fromLatin1(message));
    if (match.hasMatch()) {
      message = match.captured(1).toLatin1();
      line = match.captured(2).toInt() - 1;
    }
  }
  NameTheByteOrderMark(script, message, line);
  return false;
}

qsizetype TLua4SyntaxChecker::ErrorEnd(const QByteArray& script)
{
  const QByteArray code = StopLine + script;
  try {
    TLua4Parser(code.constData(), size_t(code.size()), ChunkName).Parse();
  } catch (const ELua4Error& e) {
    return qMax<qsizetype>(0, qsizetype(e.End) - StopLine.size());
  } catch (const std::exception&) {
  }
  return -1;
}

// The mark's first byte is the token the engine stops at, shown raw; say what it is.
void TLua4SyntaxChecker::NameTheByteOrderMark(const QByteArray& script, QByteArray& message, int line)
{
  const QByteArray mark = LeadingByteOrderMark(script);
  if (mark.isEmpty() || line != 1)
    return;
  message.replace("`" + mark.left(1) + "'", "`0x" + mark.left(1).toHex().toUpper() + "'");
  if (!message.endsWith(' '))
    message += ' ';
  message += "(the script starts with the byte-order mark " + mark.toHex(' ').toUpper() +
             ", which the game's Lua 4.0 reads as code)";
}

bool TLua4SyntaxChecker::Check(const QString& script, QString& message, int& line)
{
  QByteArray bytes;
  if (CheckBytes(ScriptToEngineText(script), bytes, line))
    return true;
  message = DecodeLegacy(bytes);
  return false;
}
