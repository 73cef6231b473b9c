/*
 * Reads and writes the user dictionary as UTF-16 text with one word per line. Decoding takes its
 * byte order from an optional leading mark, defaulting to little-endian, and keeps trimmed
 * non-empty lines. Encoding always emits the little-endian mark and CR LF after each word. Writing
 * creates the folder first, then hands the encoded bytes to the atomic file writer and turns its
 * exception into a false result with the message.
 */
#include "core/spell/UUserDictionary.h"
#include "core/base/UAtomicFile.h"
#include "core/base/UErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

QStringList DecodeUserDictionary(const QByteArray& bytes)
{
  QStringConverter::Encoding encoding = QStringConverter::Utf16LE;
  QByteArrayView body(bytes);
  // A big-endian mark switches the decoder and is cut off. A little-endian mark is only cut off,
  // since unmarked bytes are also read as little-endian.
  if (bytes.startsWith("\xFE\xFF")) {
    encoding = QStringConverter::Utf16BE;
    body = body.sliced(2);
  } else if (bytes.startsWith("\xFF\xFE")) {
    body = body.sliced(2);
  }
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(body);
  QStringList words;
  // Splitting on CR or LF alone turns each CR LF into an empty part, which SkipEmptyParts drops.
  // Lines of only spaces vanish after trimming. For example "a\r\n\r\n b \r\n" gives {"a", "b"}.
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts))
    if (const QString word = line.trimmed(); !word.isEmpty())
      words.append(word);
  return words;
}

QByteArray EncodeUserDictionary(const QStringList& words)
{
  QString text;
  for (const QString& word : words)
    text += word + QStringLiteral("\r\n");
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  QByteArray bytes = encoder.encode(text);
  if (bytes.isEmpty()) // the mark is written with the first text only
    bytes = QByteArray("\xFF\xFE", 2);
  return bytes;
}

bool WriteUserDictionary(const QString& fileName, const QStringList& words, QString* error)
{
  auto fail = [error](const QString& why) {
    if (error)
      *error = why;
    return false;
  };
  // mkpath also succeeds when the folder already exists. A failure returns here, before any file
  // is touched.
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
    return fail(QStringLiteral("%1: cannot create the folder").arg(fileName));
  try {
    WriteFileAtomically(fileName, EncodeUserDictionary(words));
  } catch (const EKmseError& e) {
    // The writer reports failure by throwing; its message becomes *error, and the old file stays
    // as it was.
    return fail(e.Message());
  }
  return true;
}
