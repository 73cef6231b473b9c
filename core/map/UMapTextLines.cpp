#include "core/map/UMapTextLines.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UMapManager_TextCodec.h"

namespace {

constexpr qsizetype BlockSize = 64 * 1024; // characters gathered before a block goes out

} // namespace

TMapTextLines::TMapTextLines(QString name, TBlockSink sink, qsizetype maxLine)
    : FName(std::move(name)), FSink(std::move(sink)), FMaxLine(maxLine)
{
}

void TMapTextLines::Read(const TBoundedReader& input, const QString& name, TBlockSink sink)
{
  TMapTextLines lines(name, std::move(sink)); // one copy less for each of many small texts
  input.ReadPieces([&](const char* data, qsizetype size) { lines.Feed(data, size); });
  lines.Finish();
}

void TMapTextLines::Feed(const char* data, qsizetype size)
{
  if (FStarted) {
    Decode(data, size);
    Flush(false);
  } else if (FHead.isEmpty() && size >= 3) {
    Start(data, size);
  } else {
    FHead.append(data, size);
    if (FHead.size() >= 3)
      StartWithHead();
  }
}

void TMapTextLines::Finish()
{
  if (!FStarted)
    StartWithHead();
  Flush(true);
}

void TMapTextLines::StartWithHead()
{
  const QByteArray head = std::exchange(FHead, {});
  Start(head.constData(), head.size());
}

void TMapTextLines::Start(const char* data, qsizetype size)
{
  FStarted = true;
  const QByteArrayView bytes(data, size);
  qsizetype mark = 0;
  // The mark is dropped here: one that follows it is text.
  const auto unicode = [&](QStringConverter::Encoding encoding, qsizetype markSize) {
    FDecoder.emplace(encoding, QStringConverter::Flag::ConvertInitialBom);
    mark = markSize;
  };
  if (bytes.startsWith("\xFF\xFE"))
    unicode(QStringConverter::Utf16LE, 2);
  else if (bytes.startsWith("\xFE\xFF"))
    unicode(QStringConverter::Utf16BE, 2);
  else if (bytes.startsWith("\xEF\xBB\xBF"))
    unicode(QStringConverter::Utf8, 3);
  Decode(data + mark, size - mark);
  Flush(false);
}

void TMapTextLines::Decode(const char* data, qsizetype size)
{
  if (FDecoder)
    FPending += FDecoder->decode(QByteArrayView(data, size));
  else
    FPending += DecodeLegacy(QByteArray::fromRawData(data, size));
}

void TMapTextLines::Flush(bool end)
{
  if (!end && FPending.size() - FUnbroken < BlockSize)
    return;
  qsizetype cut = FPending.size();
  if (!end) {
    // After the last break that is surely whole: a CR at the end may be half of a CR LF.
    qsizetype i = FPending.size() - 1;
    if (FPending.endsWith(u'\r'))
      --i;
    while (i >= FUnbroken && !IsMapLineBreak(FPending[i].unicode()))
      --i;
    cut = i >= FUnbroken ? i + 1 : 0;
  }
  if (cut > 0) {
    const QString block = NormalizeLineEnds(cut == FPending.size() ? std::exchange(FPending, {}) : FPending.left(cut));
    FPending.remove(0, cut);
    FSink(FLine, block);
    if (!end)
      FLine += int(block.count(QLatin1String("\r\n"))) + 1;
  }
  // What is left holds no break, but for a CR at its end: a long line is searched once.
  FUnbroken = FPending.size() - (FPending.endsWith(u'\r') ? 1 : 0);
  if (FPending.size() > FMaxLine)
    throw EKmseError(QStringLiteral("Cannot read \"%1\": a line is longer than %2 MB.").arg(FName).arg(FMaxLine / (1024 * 1024)));
}
