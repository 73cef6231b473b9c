/*
 * The "cat" command opens the package, turns the printable name back into an entry name and
 * streams that entry to stdout through a callback. A missing entry prints an error and returns
 * teFailed, while a short write throws EKmseError from inside the callback.
 */
#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "tools/UToolCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int RunCat(const TToolArgs& args)
{
  TKRPManager package;
  package.Open(args.Positional.at(0));
  const QString path = TextFromPrintable(args.Positional.at(1)); // as ls shows names
  // Streamed: an entry may be larger than memory allows.
  const bool found = package.ExtractTo(path, [](const char* bytes, qsizetype size) {
    // A count below size means stdout failed, for example a closed pipe; errno names the cause.
    if (std::fwrite(bytes, 1, size_t(size), stdout) != size_t(size))
      throw EKmseError(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  });
  if (!found) {
    // The name is made printable again so it reads as ls would show it.
    ToolErr(QStringLiteral("kmse-tool: no entry \"%1\" in \"%2\"").arg(PrintableText(path), package.FileName()));
    return teFailed;
  }
  return teSuccess;
}

} // namespace

// Takes exactly two positional arguments, the package and the path.
KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("cat"),
    QStringLiteral("cat PACKAGE PATH"),
    QStringLiteral("Writes an entry's bytes to stdout: \"/PATH\" names the whole entry name, any other PATH "
                   "the first entry ending with it (case ignored)."),
    {}, {}, 2, 2, RunCat});
