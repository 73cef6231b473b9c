/*
 * Spell-checks loose texts and the .txt entries of packages. RunSpell loads the ru_RU dictionary
 * from --dict or the default folders, adds the user's words, and walks the inputs. SpellText
 * reports each unknown word with its line and column. The status is 0 when every word was known, 1
 * when one was not or a package held no .txt file, and 2 for unreadable input.
 */
#include "core/map/UMapTextLines.h"
#include "core/spell/USpellWords.h"
#include "core/spell/USynSpellCheck.h"
#include "tools/UToolInputs.h"

#include <QDir>

namespace {

// Prints the unknown words of one text, read line by line; true when there is none.
bool SpellText(const QString& name, const TBoundedReader& input, const TSynSpellCheck& checker, bool suggest)
{
  bool clean = true;
  // Each piece's lines are numbered from firstLine + 1, since index is raised before each line is
  // checked.
  TMapTextLines::Read(input, name, [&](int firstLine, QStringView lines) {
    int index = firstLine;
    for (const QStringView line : lines.tokenize(u"\r\n")) {
      ++index;
      for (const RSpellWord& w : SplitSpellWords(line)) {
        const QString word = line.mid(w.Start, w.Length).toString();
        if (checker.CheckWord(word))
          continue;
        clean = false;
        // The column is 1-based: a word at Start 0 is reported as "notes.txt:3:1: warning: unknown
        // word ...".
        QString message = QStringLiteral("%1:%2:%3: warning: unknown word \"%4\"").arg(name).arg(index).arg(w.Start + 1).arg(word);
        if (suggest)
          message += QStringLiteral(": ") + checker.GetSuggestions(word).join(QStringLiteral(", "));
        ToolOut(message);
      }
    }
  });
  return clean;
}

int RunSpell(const TToolArgs& args)
{
  const QString dict = args.Option(QStringLiteral("dict"));
  TSynSpellCheck checker;
  // An empty --dict falls back to the default folders; a given folder is searched alone.
  checker.LoadDictionary(QStringLiteral("ru_RU"), dict.isEmpty() ? DefaultDictionaryFolders() : QStringList{dict});
  // The editor's status line is in its interface language; the tool speaks English.
  const QString missing = checker.MissingDictionaries().join(QStringLiteral(", "));
  // With no dictionary at all the command fails with status 2; a partial set only warns on stderr
  // and goes on.
  if (!checker.IsAvailable())
    return ToolFail(QStringLiteral("no dictionary (%1)").arg(missing));
  if (!missing.isEmpty())
    ToolErr(QStringLiteral("kmse-tool: spell checking without %1").arg(missing));
  // The words the user added in the editor count as known here too.
  if (dict.isEmpty())
    checker.LoadUserDictionary(DefaultUserDictionaryPath(), FormerUserDictionaryPath());
  else
    checker.LoadUserDictionary(QDir(dict).filePath(QStringLiteral("user.dic")));
  // With --dict, the user's words come from user.dic in that folder instead of the default and
  // former paths.
  const bool suggest = args.Flag(QStringLiteral("suggest"));
  bool clean = true;
  TToolInputs inputs;
  inputs.Walk(args.Positional, QStringLiteral(".txt"), [&](const QString& name, const TBoundedReader& input) {
    // SpellText is called before the && so that every input is checked, even after one has failed.
    clean = SpellText(name, input, checker, suggest) && clean;
  });
  return inputs.Status(clean);
}

} // namespace

KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("spell"),
    QStringLiteral("spell [--dict DIR] [--suggest] FILE.txt|PACKAGE.krp..."),
    QStringLiteral("Lists the words of texts, or of every .txt file of map packages, that the "
                   "ru_RU and en_US dictionaries (and the user's own words) do not know, with "
                   "suggestions when asked."),
    {QStringLiteral("dict")}, {QStringLiteral("suggest")}, 1, -1, RunSpell});
