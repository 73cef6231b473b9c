#include "core/lua/ULuaScriptTokensScaner.h"
#include "core/libs/UAbstractLibParser.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

bool IsDelimiter(char16_t c)
{
  switch (c) {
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
  static const QSet<QString> keywords{
    QStringLiteral("if"),    QStringLiteral("do"),     QStringLiteral("and"),   QStringLiteral("in"),
    QStringLiteral("end"),   QStringLiteral("or"),     QStringLiteral("nil"),   QStringLiteral("for"),
    QStringLiteral("break"), QStringLiteral("else"),   QStringLiteral("local"), QStringLiteral("false"),
    QStringLiteral("then"),  QStringLiteral("not"),    QStringLiteral("while"), QStringLiteral("elseif"),
    QStringLiteral("true"),  QStringLiteral("repeat"), QStringLiteral("until"), QStringLiteral("return"),
    QStringLiteral("function")};
  return keywords;
}

} // namespace

void TLuaScriptTokensScaner::Scan(const QString& text)
{
  FItems.clear();
  // Distinct words without regard to letter case; the first spelling met wins.
  QHash<QString, QString> words;
  auto addWord = [&](qsizetype start, qsizetype end) {
    if (end <= start)
      return;
    QString word = text.mid(start, end - start);
    QString key = word.toCaseFolded();
    if (!words.contains(key))
      words.insert(key, word);
  };
  // Line ends are delimiters as well, so the text needs no splitting into lines first.
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsDelimiter(s[i])) {
      addWord(start, i);
      start = i + 1;
    }
  addWord(start, text.size());

  QStringList keys = words.keys();
  std::sort(keys.begin(), keys.end());
  for (const QString& key : keys) {
    const QString word = words.value(key);
    if (word.size() == 1 || Keywords().contains(key))
      continue;
    auto item = std::make_unique<TXTokenItem>();
    item->Name = word;
    FItems.push_back(std::move(item));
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
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [&](const auto& item) { return caseFoldedNames.contains(item->Name.toCaseFolded()); }),
               FItems.end());
}
