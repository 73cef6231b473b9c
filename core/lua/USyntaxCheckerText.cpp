/*
 * Turns a script into the bytes the Lua engines read, and maps byte offsets and engine line
 * numbers back to the editor's lines. EditorLineOfEngineLine finds the byte where the engine's
 * line starts, then counts lines there with EditorLineAt.
 */
#include "core/lua/USyntaxCheckerText.h"
#include "core/base/ULegacyCodec.h"

QByteArray ScriptToEngineText(const QString& script, int codePage)
{
  QByteArray bytes;
  if (EncodeLegacy(script, &bytes, codePage))
    return bytes;
  // The whole text did not encode, so each character is encoded alone and keeps its index; any
  // that fails becomes '?'.
  bytes.resize(script.size());
  QByteArray one;
  for (qsizetype i = 0; i < script.size(); ++i)
    bytes[i] = EncodeLegacy(QString(script[i]), &one, codePage) ? one[0] : '?';
  return bytes;
}

QByteArray LeadingByteOrderMark(const QByteArray& bytes)
{
  for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
    if (bytes.startsWith(mark))
      return mark;
  return {};
}

int EditorLineAt(const QByteArray& bytes, qsizetype offset)
{
  offset = qBound<qsizetype>(0, offset, bytes.size());
  int line = 1;
  for (qsizetype i = 0; i < offset; ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
      ++line;
  return line;
}

int EditorLineOfEngineLine(const QByteArray& bytes, int line, TEngineLines engine)
{
  if (line <= 1)
    return line;
  qsizetype i = 0;
  for (int n = 1; n < line && i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n' || (c == '\r' && engine == lcLua51)) {
      ++n;
      const char pair = c == '\n' ? '\r' : '\n';
      if (engine == lcLua51 && i + 1 < bytes.size() && bytes[i + 1] == pair)
        ++i;
    }
  }
  return EditorLineAt(bytes, i);
}
