#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// kmse-tool's subcommands register themselves here, one file each.
enum TToolExit { teSuccess = 0, teFailed = 1, teUsage = 2 };

struct TToolArgs {
  QStringList Positional;         // arguments after the command name, options removed
  QMap<QString, QString> Options; // "--name value" / "--name=value", name without dashes
  QStringList Flags;              // "--name" without a value, name without dashes
  QString Option(const QString& name, const QString& fallback = {}) const { return Options.value(name, fallback); }
  bool Flag(const QString& name) const { return Flags.contains(name); }
};

struct TToolCommand {
  QString Name;
  QString Usage;               // e.g. "ls PACKAGE [--game DIR]"
  QString Summary;             // one line for --help
  QStringList ValueOptions;    // options that take a value
  QStringList FlagOptions;     // options without a value
  int MinArgs = 0;
  int MaxArgs = -1;            // -1: any number
  std::function<int(const TToolArgs&)> Run;
};

bool RegisterToolCommand(TToolCommand command);

// Output helpers: text goes out as UTF-8, one line each.
void ToolOut(const QString& line);
void ToolOutBytes(const QByteArray& bytes);
void ToolErr(const QString& line);
// "kmse-tool: MESSAGE" on stderr, returns teUsage (bad usage or unreadable input).
int ToolFail(const QString& message);
// A diagnostic line "FILE:LINE: error|warning: MESSAGE"; a line of 0 or less is left out.
void ToolDiagnostic(const QString& file, int line, bool error, const QString& message);

#define KMSE_TOOL_CONCAT2(a, b) a##b
#define KMSE_TOOL_CONCAT(a, b) KMSE_TOOL_CONCAT2(a, b)
#define KMSE_TOOL_REGISTER(...) \
  static const bool KMSE_TOOL_CONCAT(kmseToolRegistered, __LINE__) = RegisterToolCommand(__VA_ARGS__)
