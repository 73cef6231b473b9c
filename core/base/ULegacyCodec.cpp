#include "core/base/ULegacyCodec.h"
#include "core/base/UErrors.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <atomic>
#include <cstring>
#include <iconv.h>
#include <map>
#include <mutex>

namespace {

std::atomic<int> GCodePage{1251};

// Single-byte code pages map each byte to one BMP character; the tables are built once per
// code page through iconv, so conversions afterwards are plain lookups.
struct TCodeTable {
  bool Valid = false;
  bool AsciiSame = true; // bytes below 128 are the characters of their value
  std::array<char16_t, 256> ToUnicode{};
  QHash<char16_t, uchar> FromUnicode;
};

void Fill(TCodeTable& table, int codePage)
{
  QByteArray name = "CP" + QByteArray::number(codePage);
  iconv_t cd = iconv_open("UTF-16LE", name.constData());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return;
  table.Valid = true;
  for (int b = 0; b < 256; ++b) {
    char in = char(b);
    char16_t out[2] = {0xFFFD, 0};
    char* pin = &in;
    size_t inLeft = 1;
    char* pout = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || outLeft != 2)
      out[0] = 0xFFFD; // undefined byte in this code page
    table.ToUnicode[b] = out[0];
    if (b < 128 && out[0] != b)
      table.AsciiSame = false;
  }
  iconv_close(cd);
  for (int b = 255; b >= 0; --b)
    if (table.ToUnicode[b] != 0xFFFD)
      table.FromUnicode.insert(table.ToUnicode[b], uchar(b));
  // An undefined byte becomes the character of the same value, as Windows does (0x98 in 1251
  // is U+0098), so that it is written back unchanged; a private-use one if that is taken.
  for (int b = 0; b < 256; ++b) {
    if (table.ToUnicode[b] != 0xFFFD)
      continue;
    char16_t c = table.FromUnicode.contains(char16_t(b)) ? char16_t(0xF700 + b) : char16_t(b);
    table.ToUnicode[b] = c;
    table.FromUnicode.insert(c, uchar(b));
  }
}

const TCodeTable& TableFor(int codePage)
{
  static std::mutex lock;
  static std::map<int, TCodeTable> tables; // nodes never move, so references stay valid
  std::lock_guard<std::mutex> guard(lock);
  auto [it, added] = tables.try_emplace(codePage);
  if (added)
    Fill(it->second, codePage);
  return it->second;
}

} // namespace

int LegacyCodePage() { return GCodePage.load(); }

void SetLegacyCodePage(int codePage)
{
  if (IsSupportedCodePage(codePage))
    GCodePage = codePage;
}

bool IsSupportedCodePage(int codePage) { return codePage > 0 && TableFor(codePage).Valid; }

QString DecodeLegacy(const QByteArray& bytes, int codePage)
{
  const TCodeTable& table = TableFor(codePage);
  const auto decode = [&table](uchar b) { return table.Valid ? table.ToUnicode[b] : char16_t(b); };
  const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n == 0 || !table.AsciiSame) {
    QString result(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < n; ++i)
      out[i] = decode(in[i]);
    return result;
  }
  // A script is mostly ASCII: the bytes are widened all at once, then those above 127 looked up,
  // found eight at a time.
  QString result = QString::fromLatin1(bytes);
  if (!table.Valid)
    return result;
  char16_t* out = reinterpret_cast<char16_t*>(result.data());
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    quint64 word;
    std::memcpy(&word, in + i, 8);
    if (word & 0x8080808080808080ULL)
      for (int k = 0; k < 8; ++k)
        out[i + k] = decode(in[i + k]);
  }
  for (; i < n; ++i)
    out[i] = decode(in[i]);
  return result;
}

QString DecodeFileName(const QByteArray& bytes)
{
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? DecodeLegacy(bytes) : text;
}

bool EncodeLegacy(const QString& text, QByteArray* out, int codePage, QChar* badChar)
{
  const QHash<char16_t, uchar>& reverse = TableFor(codePage).FromUnicode;
  out->resize(text.size());
  char* dst = out->data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (c < 128) {
      dst[i] = char(c);
      continue;
    }
    auto it = reverse.find(c);
    if (it == reverse.end()) {
      if (badChar)
        *badChar = text[i];
      out->clear();
      return false;
    }
    dst[i] = char(*it);
  }
  return true;
}

QByteArray EncodeLegacyOrThrow(const QString& text, int codePage)
{
  QByteArray bytes;
  QChar bad;
  if (!EncodeLegacy(text, &bytes, codePage, &bad))
    throw EKmseError(QStringLiteral("The character \"%1\" (U+%2) cannot be written in code page %3.")
                         .arg(PrintableText(bad))
                         .arg(bad.unicode(), 4, 16, QLatin1Char('0'))
                         .arg(codePage));
  return bytes;
}
