#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager_TextCodec.h"
#include "core/spell/USpellWords.h"
#include "core/spell/USynSpellCheck.h"
#include "tools/UToolCommand.h"

#include <QDir>
#include <QFile>

namespace {

// Prints the unknown words of one text; true when there is none.
bool SpellText(const QString& name, const QByteArray& content, const TSynSpellCheck& checker, bool suggest)
{
  bool clean = true;
  const QStringList lines = DecodeMapText(content).split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    for (const RSpellWord& w : SplitSpellWords(line)) {
      const QString word = line.mid(w.Start, w.Length);
      if (checker.CheckWord(word))
        continue;
      clean = false;
      QString message = QStringLiteral("%1:%2:%3: warning: unknown word \"%4\"")
                            .arg(name).arg(i + 1).arg(w.Start + 1).arg(word);
      if (suggest)
        message += QStringLiteral(": ") + checker.GetSuggestions(word).join(QStringLiteral(", "));
      ToolOut(message);
    }
  }
  return clean;
}

// Every ".txt" entry of a package; false when one has unknown words or there is none.
bool SpellPackage(const QString& fileName, const TSynSpellCheck& checker, bool suggest)
{
  TKRPManager package;
  package.Open(fileName);
  bool clean = true;
  int texts = 0;
  for (int i = 0; i < package.Count(); ++i) {
    const QString entry = package.ItemName(i);
    if (!entry.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
      continue;
    const std::optional<QByteArray> content = package.Extract(QLatin1Char('/') + entry);
    if (!content)
      throw EKmseError(QStringLiteral("%1: cannot read %2").arg(fileName, entry));
    ++texts;
    clean = SpellText(fileName + QLatin1Char('/') + entry, *content, checker, suggest) && clean;
  }
  if (texts == 0)
    ToolErr(QStringLiteral("kmse-tool: %1: the package holds no .txt file").arg(fileName));
  return clean && texts > 0;
}

int RunSpell(const TToolArgs& args)
{
  const QString dict = args.Option(QStringLiteral("dict"));
  TSynSpellCheck checker;
  checker.LoadDictionary(QStringLiteral("ru_RU"), dict.isEmpty() ? DefaultDictionaryFolders() : QStringList{dict});
  // The editor's status line is in its interface language; the tool speaks English.
  const QString missing = checker.MissingDictionaries().join(QStringLiteral(", "));
  if (!checker.IsAvailable())
    return ToolFail(QStringLiteral("no dictionary (%1)").arg(missing));
  if (!missing.isEmpty())
    ToolErr(QStringLiteral("kmse-tool: spell checking without %1").arg(missing));
  // The words the user added in the editor count as known here too.
  if (dict.isEmpty())
    checker.LoadUserDictionary(DefaultUserDictionaryPath(), FormerUserDictionaryPath());
  else
    checker.LoadUserDictionary(QDir(dict).filePath(QStringLiteral("user.dic")));
  const bool suggest = args.Flag(QStringLiteral("suggest"));
  bool clean = true;
  bool unreadable = false;
  for (const QString& fileName : args.Positional) {
    try {
      if (fileName.endsWith(QLatin1String(".krp"), Qt::CaseInsensitive)) {
        clean = SpellPackage(fileName, checker, suggest) && clean;
        continue;
      }
      QFile file(fileName);
      if (!file.open(QIODevice::ReadOnly))
        throw EKmseError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
      clean = SpellText(fileName, file.readAll(), checker, suggest) && clean;
    } catch (const EKmseError& e) {
      ToolFail(e.Message());
      unreadable = true;
    }
  }
  return unreadable ? teUsage : clean ? teSuccess : teFailed;
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("spell"),
    QStringLiteral("spell [--dict DIR] [--suggest] FILE.txt|PACKAGE.krp..."),
    QStringLiteral("Lists the words of texts, or of every .txt file of map packages, that the "
                   "ru_RU and en_US dictionaries (and the user's own words) do not know, with "
                   "suggestions when asked."),
    {QStringLiteral("dict")}, {QStringLiteral("suggest")}, 1, -1, RunSpell});
