/*
 * Entry point of kmse-tool. Each subcommand adds itself to a static list during static
 * initialisation. main splits the command line into a command name, options, flags and positional
 * arguments, checks them against that command's declaration, and runs it. Output helpers write
 * UTF-8 straight to stdout or stderr, and FinishOutput turns a failed write into status 2.
 */
#include "tools/UToolCommand.h"
#include "core/base/UErrors.h"
#include "core/base/UProcessSetup.h"
#include "core/settings/ULanguageManager.h"
#include "core/settings/UStartLanguage.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<TToolCommand>& Commands()
{
  // A function-local static, so registrations made from other files' static initialisers find the
  // list already built, whatever the initialisation order.
  static std::vector<TToolCommand> commands;
  return commands;
}

const TToolCommand* FindCommand(const QString& name)
{
  // The first command registered under a name is the one found.
  for (const auto& c : Commands())
    if (c.Name == name)
      return &c;
  return nullptr;
}

void PrintHelp()
{
  ToolOut(QStringLiteral("Usage: kmse-tool COMMAND ARGS... [OPTIONS]\n"
                         "Reads and writes Kaldoran map packages and checks their scripts.\n"
                         "Options may come before or after the arguments; after \"--\" every word is an argument.\n\nCommands:"));
  for (const auto& c : Commands())
    ToolOut(QStringLiteral("  %1\n      %2").arg(c.Usage, c.Summary));
  ToolOut(QStringLiteral("\nExit status: 0 success, 1 a check failed or nothing found, "
                         "2 bad usage or unreadable input."));
}

// Decided over every command, because options are parsed before the command name is known. If one
// command has x as a flag and another as a value option, "--x v" leaves v as an argument.
bool TakesValue(const QString& option)
{
  // an option that is also a flag takes a value only as --name=value
  for (const auto& c : Commands())
    if (c.FlagOptions.contains(option))
      return false;
  for (const auto& c : Commands())
    if (c.ValueOptions.contains(option))
      return true;
  return false;
}

} // namespace

bool RegisterToolCommand(TToolCommand command)
{
  Commands().push_back(std::move(command));
  // The returned true only gives KMSE_TOOL_REGISTER a value to initialise its static with.
  return true;
}

void ToolOut(const QString& line)
{
  QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// No newline is added, so callers such as outline can write many whole lines in one piece.
void ToolOutBytes(const QByteArray& bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }

void ToolErr(const QString& line)
{
  QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int ToolFail(const QString& message)
{
  ToolErr(QStringLiteral("kmse-tool: ") + message);
  return teUsage;
}

void ToolDiagnostic(const QString& file, int line, bool error, const QString& message)
{
  const QString kind = error ? QStringLiteral("error") : QStringLiteral("warning");
  ToolOut(line > 0 ? QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(kind, message)
                   : QStringLiteral("%1: %2: %3").arg(file, kind, message));
}

// A full disk or a closed pipe must not pass for a complete output.
int FinishOutput(int exit)
{
  // fflush reports pending write errors, ferror catches earlier ones, and fclose a last failure;
  // any of them turns the exit into 2.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0)
    return ToolFail(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  return exit;
}

int main(int argc, char** argv)
{
  SetUpProcess();
  QCoreApplication app(argc, argv);
  // The program name is dropped; the first word that is not an option becomes the command name.
  QStringList raw = app.arguments().mid(1);
  QString commandName;
  TToolArgs args;
  bool endOfOptions = false; // after "--" every word is an argument, as in other tools
  for (int i = 0; i < raw.size(); ++i) {
    const QString& a = raw[i];
    if (endOfOptions) {
      // taken as an argument below
    } else if (a == QLatin1String("--")) {
      endOfOptions = true;
      continue;
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      PrintHelp();
      return FinishOutput(teSuccess);
    } else if (a == QLatin1String("--version")) {
      ToolOut(QStringLiteral("kmse-tool " KMSE_VERSION));
      return FinishOutput(teSuccess);
    } else if (a.startsWith(QLatin1String("--"))) {
      QString name = a.mid(2);
      // "--name=value" always stores a value, even for a name that is a flag somewhere; that is
      // the only way such a name takes one.
      int eq = name.indexOf(u'=');
      if (eq >= 0)
        args.Options.insert(name.left(eq), name.mid(eq + 1));
      else if (TakesValue(name)) {
        // A value option that ends the line fails for lack of a value.
        if (i + 1 >= raw.size())
          return ToolFail(QStringLiteral("option --%1 needs a value").arg(name));
        args.Options.insert(name, raw[++i]);
      } else
        args.Flags << name;
      continue;
    }
    // Words after the command name are positional wherever the options fall between them.
    if (commandName.isEmpty())
      commandName = a;
    else
      args.Positional << a;
  }
  // No command at all prints the help and returns 2 without passing through FinishOutput.
  if (commandName.isEmpty()) {
    PrintHelp();
    return teUsage;
  }
  const TToolCommand* command = FindCommand(commandName);
  if (!command)
    return ToolFail(QStringLiteral("unknown command \"%1\"; see kmse-tool --help").arg(commandName));
  // Parsing accepted an option of any command, so names this command does not declare are rejected
  // here.
  for (auto it = args.Options.cbegin(); it != args.Options.cend(); ++it)
    if (!command->ValueOptions.contains(it.key()))
      return ToolFail(QStringLiteral("%1 does not take --%2\nusage: kmse-tool %3").arg(command->Name, it.key(), command->Usage));
  for (const QString& flag : args.Flags)
    if (!command->FlagOptions.contains(flag))
      return ToolFail(QStringLiteral("%1 does not take --%2\nusage: kmse-tool %3").arg(command->Name, flag, command->Usage));
  // MaxArgs -1 sets no upper bound.
  if (args.Positional.size() < command->MinArgs || (command->MaxArgs >= 0 && args.Positional.size() > command->MaxArgs))
    return ToolFail(QStringLiteral("usage: kmse-tool %1").arg(command->Usage));
  // The tool's own texts are English, so the messages it shares with the editor are too.
  LanguageManager().ScanForLanguages(DefaultLanguagesFolder());
  // The language is set only after the arguments pass their checks, so a usage error returns
  // before the language folder is scanned.
  LanguageManager().SetCurrentLanguage(TLanguageManager::English);
  try {
    // An exception from the command is reported with status 2.
    return FinishOutput(command->Run(args));
  } catch (const EKmseError& e) {
    return ToolFail(e.Message());
  } catch (const std::exception& e) {
    return ToolFail(QString::fromLocal8Bit(e.what()));
  }
}
