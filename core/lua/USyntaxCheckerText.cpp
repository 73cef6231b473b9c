#include "core/lua/USyntaxCheckerText.h"
#include "core/base/ULegacyCodec.h"

QByteArray ScriptToEngineText(const QString& script, int codePage)
{
  QByteArray bytes;
  if (EncodeLegacy(script, &bytes, codePage))
    return bytes;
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
