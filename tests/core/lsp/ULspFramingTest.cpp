/*
 * Checks TLspFrameReader, which cuts a byte stream into LSP messages framed by Content-Length
 * headers, whatever the sizes of the pieces the stream arrives in. Events feeds the stream piece
 * by piece and drains every complete frame after each Feed. It records the body, or "error" for a
 * frame the reader rejects.
 */
#include "core/lsp/ULspFraming.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Everything the reader gives for the stream, fed in pieces of the given size.
QStringList Events(const QByteArray& stream, qsizetype piece, qsizetype maxBody = 1000)
{
  // maxBody caps the body length the reader accepts; the default of 1000 lets the cap case below
  // use 2000.
  TLspFrameReader reader(maxBody);
  QStringList events;
  RLspFrame frame;
  for (qsizetype at = 0; at < stream.size(); at += piece) {
    reader.Feed(stream.mid(at, piece));
    while (reader.Next(frame))
      events << (frame.Error.isEmpty() ? QString::fromUtf8(frame.Body) : QStringLiteral("error"));
  }
  return events;
}

} // namespace

TEST(LspFraming, BodiesComeWholeHoweverTheStreamIsCut)
{
  // The header name matches in any letter case, and other headers such as Content-Type are
  // ignored.
  const QByteArray stream = LspFrame("{\"a\":\"ж\"}") + "content-length: 2\r\nContent-Type: x\r\n\r\n{}" + LspFrame("[]");
  for (qsizetype piece : {1, 3, 7, 1000})
    EXPECT_EQ(Events(stream, piece), (QStringList{"{\"a\":\"ж\"}", "{}", "[]"})) << piece;
}

TEST(LspFraming, BadFramesAreReportedAndSkipped)
{
  struct RCase {
    QByteArray Stream;
    QStringList Events;
  };
  const RCase cases[] = {
    {"Content-Type: x\r\n\r\n{}" + LspFrame("1"), {"error", "1"}},                 // no length
    {"Content-Length: many\r\n\r\n{}" + LspFrame("2"), {"error", "2"}},            // not a number
    {"Content-Length: 2000\r\n\r\n" + QByteArray(2000, 'x') + LspFrame("3"), {"error", "3"}}, // above the cap
    {"Content-Length: 5\n\n12345", {"12345"}},                                      // bare LF accepted
  };
  // Each bad frame gives exactly one error, and the next good frame still comes through at piece
  // sizes from 1 to 4096.
  for (const RCase& c : cases)
    for (qsizetype piece : {1, 64, 4096})
      EXPECT_EQ(Events(c.Stream, piece), c.Events) << c.Stream.left(30).toStdString() << " by " << piece;
}
