/*
 * Splits a script into words at single delimiter characters and keeps one spelling per case-folded
 * word. Keywords and one-character words are dropped, and the rest are stored sorted by folded
 * key. FKeys runs parallel to FItems, so RemoveKnown can filter by folded name while keeping both
 * vectors aligned and in order.
 */
#include "core/lua/ULuaScriptTokensScaner.h"
#include "core/libs/UAbstractLibParser.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <string_view>

namespace {

bool IsDelimiter(char16_t c)
{
  switch (c) {
  // Only these characters cut words, so "a:b" or "x#y" stays one word.
  case u'"': case u'\'': case u'{': case u'}': case u'(': case u')': case u'[': case u']':
  case u',': case u';': case u'+': case u'-': case u'/': case u'*': case u'<': case u'>':
  case u'=': case u'.': case u'~': case u' ': case u'\t': case u'\r': case u'\n':
    return true;
  default:
    return false;
  }
}

const QSet<QString>& Keywords()
{
  // Built once, on first use; it is matched against folded keys, so "END" is dropped as well.
  static const QSet<QString> keywords{
    QStringLiteral("if"),    QStringLiteral("do"),     QStringLiteral("and"),   QStringLiteral("in"),
    QStringLiteral("end"),   QStringLiteral("or"),     QStringLiteral("nil"),   QStringLiteral("for"),
    QStringLiteral("break"), QStringLiteral("else"),   QStringLiteral("local"), QStringLiteral("false"),
    QStringLiteral("then"),  QStringLiteral("not"),    QStringLiteral("while"), QStringLiteral("elseif"),
    QStringLiteral("true"),  QStringLiteral("repeat"), QStringLiteral("until"), QStringLiteral("return"),
    QStringLiteral("function")};
  return keywords;
}

// The word case-folded into key; most words are ASCII and need no new string.
void FoldInto(QStringView word, QString& key)
{
  // The ASCII path writes into key's own buffer. The first code unit at or above 0x80 switches to
  // a full toCaseFolded of the whole word.
  key.resize(word.size());
  QChar* out = key.data();
  for (qsizetype i = 0; i < word.size(); ++i) {
    const char16_t c = word[i].unicode();
    if (c >= 0x80) {
      key = word.toString().toCaseFolded();
      return;
    }
    out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
  }
}

// Compares raw UTF-16 code units, the same order as QString's operator<.
std::u16string_view View(const QString& s) { return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())}; }

} // namespace

void TLuaScriptTokensScaner::Scan(const QString& text)
{
  FItems.clear();
  FKeys.clear();
  // Distinct words without regard to letter case; the first spelling met wins.
  QHash<QString, QString> words;
  // One key reused for every word, so its buffer is rarely reallocated.
  QString key;
  auto addWord = [&](qsizetype start, qsizetype end) {
    if (end <= start)
      return;
    const QStringView word = QStringView(text).mid(start, end - start);
    FoldInto(word, key);
    // The first spelling stays: "Foo" and then "FOO" keeps "Foo".
    if (!words.contains(key))
      words.insert(key, word.toString());
  };
  // Line ends are delimiters as well, so the text needs no splitting into lines first.
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsDelimiter(s[i])) {
      addWord(start, i);
      start = i + 1;
    }
  // The word after the last delimiter has none to close it.
  addWord(start, text.size());

  std::vector<QHash<QString, QString>::const_iterator> kept;
  for (auto it = words.cbegin(); it != words.cend(); ++it)
    if (it.value().size() != 1 && !Keywords().contains(it.key()))
      kept.push_back(it);
  // in the order of QString's operator<, code unit by code unit
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return View(a.key()) < View(b.key()); });
  FItems.reserve(kept.size());
  FKeys.reserve(kept.size());
  for (const auto& it : kept) {
    auto item = std::make_unique<TXTokenItem>();
    item->Name = it.value();
    FItems.push_back(std::move(item));
    FKeys.push_back(it.key());
  }
}

void TLuaScriptTokensScaner::RemoveKnown(const TAbstractLibParser& parser)
{
  QSet<QString> known;
  for (int i = 0; i < parser.Count(); ++i)
    known.insert(parser.Items(i)->Name.toCaseFolded());
  RemoveKnown(known);
}

void TLuaScriptTokensScaner::RemoveKnown(const QSet<QString>& caseFoldedNames)
{
  // Compacts in place, keeping the order and keeping FItems and FKeys aligned.
  size_t kept = 0;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!caseFoldedNames.contains(FKeys[i])) {
      FItems[kept] = std::move(FItems[i]);
      FKeys[kept++] = std::move(FKeys[i]);
    }
  FItems.resize(kept);
  FKeys.resize(kept);
}
