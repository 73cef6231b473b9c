/*
 * Splits a byte stream into messages framed by Content-Length. Feed appends bytes, dropping
 * whatever is still owed of an oversized body. Each call to Next gives at most one frame:
 * ReadHeaders runs first, then the body is returned once FBodySize bytes are buffered. A frame
 * with an error text and no body reports skipped input, and FResync makes the next call search for
 * a length header.
 */
#include "core/lsp/ULspFraming.h"

#include <QList>

namespace {

const QByteArray LengthHeader = "Content-Length:";

} // namespace

void TLspFrameReader::Feed(const char* data, qsizetype size)
{
  if (FSkip > 0) {
    const qsizetype dropped = qMin(FSkip, size);
    FSkip -= dropped;
    data += dropped;
    size -= dropped;
  }
  // Consumed bytes are removed only once they make up half the buffer.
  if (FStart > 0 && FStart >= FBuffer.size() / 2) { // keeps appends amortised without regrowing forever
    FBuffer.remove(0, FStart);
    FStart = 0;
  }
  FBuffer.append(data, size);
}

bool TLspFrameReader::ReadHeaders(RLspFrame& frame)
{
  qsizetype end = FBuffer.indexOf("\r\n\r\n", FStart);
  qsizetype bodyStart = end + 4;
  // The earlier of the two separators wins.
  if (const qsizetype bare = FBuffer.indexOf("\n\n", FStart); bare >= 0 && (end < 0 || bare < end)) {
    end = bare; // lenient: bare LF line ends
    bodyStart = bare + 2;
  }
  if (end < 0) {
    if (FBuffer.size() - FStart > 64 * 1024) { // no header block is that long: junk
      frame = {{}, QStringLiteral("header block too long; skipped")};
      // Moving one byte ahead lets Resync look for a length header beyond the junk.
      ++FStart;
      FResync = true;
      return true;
    }
    return false;
  }
  qsizetype length = -1;
  for (const QByteArray& line : FBuffer.mid(FStart, end - FStart).split('\n')) {
    const QByteArray header = line.trimmed();
    // Matched without regard to case; when there are several, the last Content-Length line wins.
    if (header.toLower().startsWith(LengthHeader.toLower())) {
      bool ok = false;
      length = header.mid(LengthHeader.size()).trimmed().toLongLong(&ok);
      if (!ok || length < 0)
        length = -1;
    }
  }
  if (length < 0) {
    frame = {{}, QStringLiteral("frame without a valid Content-Length; skipped")};
    FStart = bodyStart;
    FResync = true;
    return true;
  }
  FStart = bodyStart;
  if (length > FMaxBody) {
    frame = {{}, QStringLiteral("message of %1 bytes is above the limit of %2; dropped").arg(length).arg(FMaxBody)};
    // The buffered part of the body is skipped now and the rest through FSkip: a length of 100
    // with 30 bytes held leaves FSkip at 70.
    const qsizetype held = qMin(length, FBuffer.size() - FStart);
    FStart += held;
    FSkip = length - held;
    return true;
  }
  FBodySize = length;
  return false;
}

// After a bad header block the stream goes on at the next length header, wherever it is.
bool TLspFrameReader::Resync()
{
  const qsizetype at = FBuffer.indexOf(LengthHeader, FStart);
  if (at < 0) {
    // The tail is kept so that a header split across two Feed calls is still found.
    FStart = qMax(FStart, FBuffer.size() - LengthHeader.size()); // may be a header's beginning
    return false;
  }
  FStart = at;
  FResync = false;
  return true;
}

bool TLspFrameReader::Next(RLspFrame& frame)
{
  if (FResync && !Resync())
    return false;
  if (FBodySize < 0 && FStart < FBuffer.size() && ReadHeaders(frame))
    return true;
  if (FBodySize < 0 || FBuffer.size() - FStart < FBodySize)
    return false;
  frame = {FBuffer.mid(FStart, FBodySize), {}};
  FStart += FBodySize;
  FBodySize = -1;
  return true;
}

QByteArray LspFrame(const QByteArray& body)
{
  return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
