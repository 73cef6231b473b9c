/*
 * The "lsp" command runs a language server on stdin and stdout. Bytes from read() feed a frame
 * reader, each complete body goes to TLspServer, and replies leave as framed writes to stdout.
 * Between reads stdin is polled up to the server's next deadline, and when no input comes by then
 * PublishDue runs. The loop ends when the server exits or stdin closes.
 */
#include "core/base/ULegacyCodec.h"
#include "core/lsp/ULspFraming.h"
#include "core/lsp/ULspServer.h"
#include "core/settings/UDataFolders.h"
#include "tools/UToolCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// stdout carries frames only; every frame is flushed at once, the client waits for it.
void SendFrame(const QByteArray& body)
{
  const QByteArray frame = LspFrame(body);
  std::fwrite(frame.constData(), 1, size_t(frame.size()), stdout);
  std::fflush(stdout);
}

// Waits for input until the deadline (-1: no deadline); false when the wait timed out.
bool WaitForInput(qint64 deadline, const QElapsedTimer& clock)
{
  pollfd input{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    // The time left is clamped at 0, so a passed deadline polls without waiting; -1 waits until
    // input comes.
    const int timeout = deadline < 0 ? -1 : int(qMax<qint64>(0, deadline - clock.elapsed()));
    const int ready = poll(&input, 1, timeout);
    // An interrupt retries with the time left recomputed; any other error counts as ready and
    // leaves the read that follows to decide.
    if (ready >= 0 || errno != EINTR)
      return ready != 0;
  }
}

int RunLsp(const TToolArgs& args)
{
  TLspServer::ROptions options;
  options.LibsFolder = args.Option(QStringLiteral("libs"), FindDataFolder(QStringLiteral("Libs")));
  if (args.Options.contains(QStringLiteral("codepage"))) {
    bool ok = false;
    options.CodePage = args.Option(QStringLiteral("codepage")).toInt(&ok);
    // Rejects text that is not a number as well as numbers that are not a supported code page.
    if (!ok || !IsSupportedCodePage(options.CodePage))
      return ToolFail(QStringLiteral("--codepage: %1 is not a supported code page").arg(args.Option(QStringLiteral("codepage"))));
  }
  // Only a missing folder named by --libs is fatal; the default folder may be absent.
  if (!QDir(options.LibsFolder).exists() && args.Options.contains(QStringLiteral("libs")))
    return ToolFail(QStringLiteral("--libs: no folder %1").arg(options.LibsFolder));
  TLspServer server(SendFrame, options);
  TLspFrameReader reader;
  QElapsedTimer clock;
  clock.start();
  // One read takes at most 64 KiB; the reader joins frames split across reads.
  char buffer[65536];
  for (;;) {
    RLspFrame frame;
    // Every complete frame is drained before waiting again, since poll reports only bytes not yet
    // read.
    while (reader.Next(frame)) {
      if (frame.Error.isEmpty())
        server.Handle(frame.Body, clock.elapsed());
      else
        server.ReportFramingError(frame.Error);
      // Checked after each frame, so frames after the exit are not handled.
      if (server.Exited())
        return server.ExitCode();
    }
    // Timed out with nothing to read: what is due is published, and the loop waits again.
    if (!WaitForInput(server.NextDeadline(), clock)) {
      server.PublishDue(clock.elapsed());
      continue;
    }
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) // the client went away
      return server.ExitCode();
    reader.Feed(buffer, n);
  }
}

} // namespace

// Takes no positional arguments; the client talks over stdin and stdout.
KMSE_TOOL_REGISTER(TToolCommand{
    QStringLiteral("lsp"),
    QStringLiteral("lsp [--libs DIR] [--codepage N]"),
    QStringLiteral("Language server for Lua 4.0 scripts on standard input and output: the game's check "
                   "and Lua 5.1 warnings as diagnostics, the script's functions, library hover "
                   "(libraries from DIR, default Libs beside the program)."),
    {QStringLiteral("libs"), QStringLiteral("codepage")}, {}, 0, 0, RunLsp});
