#pragma once
#include <QByteArray>
#include <QString>

// JSON-RPC frames as the language server protocol sends them: "Content-Length: N" and other
// headers, an empty line, then N bytes of body.

// One event of the reader: a whole body, or a framing fault the reader has already stepped over.
struct RLspFrame {
  QByteArray Body;
  QString Error; // empty for a body
};

// Cuts frames out of a byte stream that arrives in pieces. A body above the cap is never held:
// its bytes are dropped as they come and one error is reported. A header block without a
// usable length is reported, and reading goes on at the next "Content-Length:".
class TLspFrameReader {
public:
  static constexpr qsizetype DefaultMaxBody = 64 * 1024 * 1024;
  explicit TLspFrameReader(qsizetype maxBody = DefaultMaxBody) : FMaxBody(maxBody) {}

  void Feed(const char* data, qsizetype size);
  void Feed(const QByteArray& bytes) { Feed(bytes.constData(), bytes.size()); }
  // The next event, when a whole one has arrived.
  bool Next(RLspFrame& frame);

private:
  bool ReadHeaders(RLspFrame& frame);
  bool Resync();

  QByteArray FBuffer;
  qsizetype FStart = 0;     // bytes before it are consumed
  qsizetype FBodySize = -1; // of the frame whose headers were read, -1 while reading headers
  qsizetype FSkip = 0;      // bytes of an oversized body still to drop
  bool FResync = false;     // looking for the next length header after a bad block
  qsizetype FMaxBody;
};

// The frame of one body.
QByteArray LspFrame(const QByteArray& body);
