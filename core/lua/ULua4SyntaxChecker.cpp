#include "core/lua/ULua4SyntaxChecker.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULua4Engine.h"
#include "core/lua/ULua4Parser.h"
#include "core/lua/USyntaxCheckerText.h"

namespace {

const char* const ChunkName = "script";
const QByteArray StopLine = "__stop()\r\n"; // makes a script that compiles fail at once, unrun
const QByteArray StopMessage = "attempt to call global `__stop' (a nil value)";

} // namespace

TLua4SyntaxChecker::TLua4SyntaxChecker()
  : FLineExpr(QStringLiteral("(.+ )at line ([0-9]+) in string \"%1\"").arg(QLatin1String(ChunkName)),
              QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption),
    FCloseExpr(QStringLiteral("^(`[^']+' expected \\(to close `[^']+' at line )([0-9]+)\\)"))
{
}

bool TLua4SyntaxChecker::CheckBytes(const QByteArray& script, QByteArray& message, int& line,
                                    const TCancelTest& cancelled)
{
  const QByteArray code = StopLine + script;
  const RLua4Run run = Lua4DoBuffer(code.constData(), size_t(code.size()), ChunkName, cancelled);
  if (run.Status == lsOk)
    return true;
  if (!run.Reported) {
    message = "Internal error (" + QByteArray::number(run.Status) + ").";
    line = -1;
    return false;
  }
  if (run.Status == lsRunError && run.Line == 1 && run.Message == StopMessage)
    return true;
  message = run.Message;
  message.replace("\n ", " ");
  line = run.Line == -1 ? -1 : EditorLineOfEngineLine(script, run.Line - 1, lcLua4);
  if (run.Status == lsSyntaxError) {
    // Latin-1 keeps every byte as one character, so the match maps straight back to bytes.
    const QRegularExpressionMatch match = FLineExpr.match(QString::fromLatin1(message));
    if (match.hasMatch()) {
      message = match.captured(1).toLatin1();
      line = EditorLineOfEngineLine(script, match.captured(2).toInt() - 1, lcLua4);
    }
    // Where the compile stopped names the line more closely than the engine's count of LFs,
    // also for the errors whose text has no line ("constant table overflow").
    if (run.End >= StopLine.size())
      line = EditorLineAt(script, run.End - StopLine.size());
    CountLinesAsTheEditor(script, message);
  }
  NameTheByteOrderMark(script, message, line);
  return false;
}

// "`end' expected (to close `function' at line N)": N is a line of the buffer, stop line included.
void TLua4SyntaxChecker::CountLinesAsTheEditor(const QByteArray& script, QByteArray& message) const
{
  const QRegularExpressionMatch match = FCloseExpr.match(QString::fromLatin1(message));
  if (!match.hasMatch())
    return;
  const int line = EditorLineOfEngineLine(script, match.captured(2).toInt() - 1, lcLua4);
  message.replace(match.capturedStart(2), match.capturedLength(2), QByteArray::number(line));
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

bool TLua4SyntaxChecker::Check(const QString& script, QString& message, int& line, int codePage)
{
  QByteArray bytes;
  if (CheckBytes(ScriptToEngineText(script, codePage), bytes, line))
    return true;
  message = DecodeLegacy(bytes, codePage);
  return false;
}
