/*
 * Tests the package commands ls, cat, put, mkdir, rm, descriptor and check by running the tool as
 * a separate process on .krp ZIP packages in a temporary folder. The fixture writes a package with
 * a folder entry, map.xdb and MapScript.lua under Folder; each test then runs commands and
 * compares exit codes, output bytes, error text or the package read back through TKRPManager.
 * Later cases start many writers at once, kill saves part way through, leave stale lock files,
 * FIFOs and odd names behind, and save as another user, then check that the package stays whole
 * and no scratch files remain.
 */
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/map/UKRPManager.h"
#include "support/UFakeGame.h"
#include "support/UZipFixture.h"

#include "tools/UToolRun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Ends with a slash, so the entry named Folder itself is the folder entry and Folder + name is a
// file in it.
const QString Folder = QStringLiteral("Maps/SingleMissions/M/");

class PackageCommandsTest : public testing::Test {
protected:
  QTemporaryDir Dir;
  // Initialised after Dir because Dir is declared first, so the temporary folder already exists
  // when its path is taken.
  QString Package = Dir.filePath("map.krp");

  void SetUp() override
  {
    WritePackage(Package, {{Folder, ""}, {Folder + "map.xdb", "<AdvMapDesc/>"}, {Folder + "MapScript.lua", "-- script\n"}});
  }
};

TEST_F(PackageCommandsTest, LsListsEntriesMergedWithTheGame)
{
  // The loose game file with the same name as an archive entry is listed as "resource" instead of
  // "archive", and extra.txt is added after the archive entries.
  const QString game = MakeFakeGame(Dir.filePath("game"), {gpBase, {{Folder + "MapScript.lua", "loose"}, {Folder + "extra.txt", "e"}}, {}});
  const QByteArray expected = "archive\t" + Folder.toUtf8() + "\narchive\t" + Folder.toUtf8() + "map.xdb\nresource\t" +
                              Folder.toUtf8() + "MapScript.lua\nresource\t" + Folder.toUtf8() + "extra.txt\n";
  // The --game option is accepted both after the command's arguments and before the command.
  for (const QStringList& args : {QStringList{"ls", Package, "--game", game}, QStringList{"--game=" + game, "ls", Package}}) {
    const auto run = RunTool(args);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Bytes, expected);
  }
  const auto plain = RunTool({"ls", Package});
  EXPECT_EQ(plain.Bytes, "archive\t" + Folder.toUtf8() + "\narchive\t" + Folder.toUtf8() + "map.xdb\narchive\t" +
                           Folder.toUtf8() + "MapScript.lua\n");
}

TEST_F(PackageCommandsTest, CatFollowsTheLookupRules)
{
  // A bare name is matched case-insensitively against the file names; a leading slash asks for the
  // full path, so "/M/map.xdb" is a miss with exit 1 and no output.
  const QList<std::tuple<QString, int, QByteArray>> cases = {
      {"mapscript.LUA", 0, "-- script\n"}, {"/" + Folder + "map.xdb", 0, "<AdvMapDesc/>"},
      {"/M/map.xdb", 1, ""}, {"other.lua", 1, ""}};
  for (const auto& [path, exit, out] : cases) {
    const auto run = RunTool({"cat", Package, path});
    EXPECT_EQ(run.Exit, exit) << path.toStdString();
    EXPECT_EQ(run.Bytes, out) << path.toStdString();
  }
}

TEST_F(PackageCommandsTest, PutMkdirRmAndDescriptorChangeThePackage)
{
  const QString file = Dir.filePath("new.lua");
  WriteAll(file, "-- new\n");
  const QString cyrillic = Folder + QString::fromUtf8("Сценарий.lua");
  // A put under a differently cased path replaces the existing MapScript.lua: ls keeps the stored
  // spelling, and cat returns the new bytes.
  EXPECT_EQ(RunTool({"put", Package, "maps/singlemissions/m/MAPSCRIPT.lua", file}).Exit, 0);
  EXPECT_EQ(RunTool({"put", Package, cyrillic, file}).Exit, 0);
  EXPECT_EQ(RunTool({"mkdir", Package, Folder + "Sub"}).Exit, 0);
  EXPECT_EQ(RunTool({"rm", Package, Folder + "map.xdb"}).Exit, 0);
  EXPECT_EQ(RunTool({"ls", Package}).Bytes,
            QString("archive\t" + Folder + "\narchive\t" + Folder + "MapScript.lua\narchive\t" + cyrillic + "\narchive\t" +
                    Folder + "Sub/\n").toUtf8());
  EXPECT_EQ(RunTool({"cat", Package, "/" + Folder + "MapScript.lua"}).Bytes, "-- new\n");
  // The raw ZIP directory keeps the order shown by ls, and the Cyrillic name is stored in code
  // page 1251.
  const auto names = ReadZipDirectoryOf(Package);
  ASSERT_EQ(names.size(), 4);
  EXPECT_EQ(names[2].Name, EncodeLegacyOrThrow(cyrillic, 1251));

  // With map.xdb removed, descriptor finds nothing, exits 1 and prints an empty line.
  const auto none = RunTool({"descriptor", Package});
  EXPECT_EQ(none.Exit, 1);
  EXPECT_EQ(none.Bytes, "\n");
  WritePackage(Package, {{Folder + "map.xdb", "<AdvMapDesc/>"}});
  const auto found = RunTool({"descriptor", Package});
  EXPECT_EQ(found.Exit, 0);
  EXPECT_EQ(found.Bytes, (Folder + "map.xdb\n").toUtf8());
}

TEST_F(PackageCommandsTest, BadInputIsReportedAndChangesNothing)
{
  // Every failing command below must leave these bytes exactly as they were.
  const QByteArray before = ReadAll(Package);
  const QString text = Dir.filePath("text.krp");
  WriteAll(text, "not a zip");
  QList<RZipFixtureEntry> damaged(1);
  damaged[0].Name = "bad.lua";
  damaged[0].Data = "-- damaged";
  // The stored CRC will not match the data, so reading this entry fails.
  damaged[0].BadCrc = true;
  const QString bad = Dir.filePath("bad.krp");
  WriteZip(bad, damaged);
  struct Case {
    QStringList Args;
    int Exit;
    QString Mentions;
  };
  // Each case gives the expected exit code and a word the error text must contain: missing or
  // non-ZIP packages, a bad CRC, a missing game or source file, a name that climbs out with "..",
  // a partial name, missing arguments and an unknown option.
  const QList<Case> cases = {
      {{"ls", Dir.filePath("missing.krp")}, 2, "missing.krp"},
      {{"ls", text}, 2, "text.krp"},
      {{"cat", bad, "bad.lua"}, 2, "bad.lua"},
      {{"ls", Package, "--game", Dir.filePath("nogame")}, 2, "nogame"},
      {{"put", Package, Folder + "x.lua", Dir.filePath("nofile")}, 2, "nofile"},
      {{"put", Package, "../evil.lua", Package}, 2, "../evil.lua"},
      {{"rm", Package, "MapScript.lua"}, 1, "MapScript.lua"}, // whole names only
      {{"cat", Package}, 2, "usage"},
      {{"ls", Package, "--bogus"}, 2, "bogus"},
  };
  for (const auto& c : cases) {
    const auto run = RunTool(c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.Mentions)) << run.Err.toStdString();
  }
  EXPECT_EQ(ReadAll(Package), before);
}

} // namespace

namespace {

// Linear congruential generator that keeps the top byte of each state, so the same size and seed
// always rebuild the same bytes and expected contents can be made again for comparison.
QByteArray Noise(int size, quint32 seed)
{
  QByteArray out(size, Qt::Uninitialized);
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return out;
}

// Every entry of the package, read and CRC-checked; empty when it does not open.
QMap<QString, QByteArray> Contents(const QString& package)
{
  QMap<QString, QByteArray> out;
  try {
    TKRPManager krp;
    krp.Open(package);
    for (int i = 0; i < krp.Count(); ++i)
      out[krp.ItemName(i)] = krp.Extract("/" + krp.ItemName(i)).value();
  } catch (const EKmseError&) {
    // Any failure, even after some entries were read, yields an empty map, which never equals a
    // real expected package.
    out.clear();
  }
  return out;
}

QStringList Leftovers(const QString& dir)
{
  // Scratch and lock names start with a dot (e.g. ".map.krp.kmse-lock"), so hidden files must be
  // included.
  return QDir(dir).entryList({"*.kmse-*"}, QDir::Files | QDir::Hidden);
}

} // namespace

// Writers queue on the package's lock and each re-reads the directory: no change is lost.
TEST_F(PackageCommandsTest, ConcurrentPutsAndRemovesLoseNothing)
{
  // 20 puts and 20 removes run at once; since every old entry is removed, only map.xdb and the new
  // entries are expected to remain.
  constexpr int Pairs = 20;
  QMap<QString, QByteArray> expected;
  QList<std::pair<QString, QByteArray>> files;
  for (int i = 0; i < Pairs; ++i)
    files.append({Folder + QString("old%1.bin").arg(i), Noise(200000, i)});
  files.append({Folder + "map.xdb", "<AdvMapDesc/>"});
  WritePackage(Package, files);
  expected[Folder + "map.xdb"] = "<AdvMapDesc/>";
  const QString source = Dir.filePath("new.bin");
  WriteAll(source, Noise(300000, 77));
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < Pairs; ++i) {
    // Every new entry gets the same bytes as the shared source file, seed 77 with 300000 bytes.
    expected[Folder + QString("new%1.bin").arg(i)] = Noise(300000, 77);
    for (const QStringList& args : {QStringList{"put", Package, Folder + QString("new%1.bin").arg(i), source},
                                    QStringList{"rm", Package, Folder + QString("old%1.bin").arg(i)}}) {
      runs.push_back(std::make_unique<QProcess>());
      runs.back()->start(QStringLiteral(KMSE_TOOL), args);
    }
  }
  for (auto& run : runs) {
    // Each writer gets two minutes, because writers wait on one another for the lock.
    ASSERT_TRUE(run->waitForFinished(120000));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
  }
  EXPECT_EQ(Contents(Package), expected);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

// Saves killed at any moment (SIGKILL leaves its new file behind, SIGTERM removes it) leave the
// old or the new package, whole; the next save clears what the killed ones left.
TEST_F(PackageCommandsTest, KilledSavesLeaveAWholePackageAndNoLeftoversAfterTheNextSave)
{
  // Eight 1 MiB entries plus a 2 MiB new one, so a save has many bytes to copy.
  QList<std::pair<QString, QByteArray>> files;
  for (int i = 0; i < 8; ++i)
    files.append({Folder + QString("part%1.bin").arg(i), Noise(1 << 20, i)});
  WritePackage(Package, files);
  const QMap<QString, QByteArray> before = Contents(Package);
  QMap<QString, QByteArray> after = before;
  after[Folder + "new.bin"] = Noise(2 << 20, 99);
  const QString source = Dir.filePath("new.bin");
  WriteAll(source, after[Folder + "new.bin"]);
  // Same generator as Noise, used here to pick a delay of 0 to 59999 microseconds before the
  // signal.
  quint32 seed = 2024;
  int completed = 0;
  for (int i = 0; i < 40; ++i) {
    QProcess run;
    run.start(QStringLiteral(KMSE_TOOL), {"put", Package, Folder + "new.bin", source});
    ASSERT_TRUE(run.waitForStarted());
    seed = seed * 1664525u + 1013904223u;
    QThread::usleep(seed % 60000);
    // Odd rounds send SIGKILL, even rounds SIGTERM.
    if (i % 2)
      run.kill();
    else
      run.terminate();
    run.waitForFinished();
    // Counts runs that still ended with a normal exit despite the signal.
    completed += run.exitStatus() == QProcess::NormalExit;
    const auto now = Contents(Package);
    EXPECT_TRUE(now == before || now == after) << "kill " << i;
    // A save that did land is undone, so the next round starts from the old package again.
    if (now == after)
      RunTool({"rm", Package, Folder + "new.bin"});
  }
  EXPECT_LT(completed, 40); // the kills did land during saves
  // This clean save must also remove any scratch files the killed runs left behind.
  EXPECT_EQ(RunTool({"put", Package, Folder + "new.bin", source}).Exit, 0);
  EXPECT_EQ(Contents(Package), after);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

// What a writer killed while taking the lock leaves never blocks the next save: a lock file that
// names no process, and the guard QLockFile sets while it clears a stale lock.
TEST_F(PackageCommandsTest, AKilledWritersLockFilesGoAtTheNextSave)
{
#ifndef KMSE_PORTABLE
  GTEST_SKIP() << "only the portable platform layer writes lock files";
#endif
  // An empty lock file names no process, and its time is set a minute back.
  const QString lock = Dir.filePath(".map.krp.kmse-lock");
  WriteAll(lock, "");
  QFile old(lock);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite) &&
              old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  old.close();
  // The child takes the ".rmlock" guard and leaves through _exit, which skips QLockFile's
  // destructor, so the guard file stays behind as if its holder had been killed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QLockFile held(lock + ".rmlock");
    _exit(held.lock() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit status 0 means the child really took the guard.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QString source = Dir.filePath("x.txt");
  WriteAll(source, "x");
  EXPECT_EQ(RunTool({"put", Package, Folder + "x.txt", source}).Exit, 0);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

TEST_F(PackageCommandsTest, WriteErrorsUnreadableEntriesAndOddFilesAreReported)
{
  for (const QStringList& args : {QStringList{"cat", Package, "MapScript.lua"}, QStringList{"ls", Package}}) {
    QProcess run;
    // Writing to /dev/full fails, so both commands must exit 2 with a write error and not report
    // success.
    run.setStandardOutputFile("/dev/full");
    run.start(QStringLiteral(KMSE_TOOL), args);
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(run.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(run.readAllStandardError().contains("cannot write the output")) << args.join(' ').toStdString();
  }

  QList<RZipFixtureEntry> entries(3);
  entries[0] = {"a_bad.lua", "x = 1\n"};
  entries[0].BadCrc = true;
  entries[1] = {"b_error.lua", "x = = 1\n"};
  entries[2] = {"c_good.lua", "x = 1\n"};
  const QString scripts = Dir.filePath("scripts.krp");
  WriteZip(scripts, entries);
  const auto check = RunTool({"check", "--engine", "lua4", scripts});
  EXPECT_EQ(check.Exit, 2);
  EXPECT_TRUE(check.Out.contains(scripts + "/a_bad.lua: error: ")) << check.Out.toStdString();
  EXPECT_TRUE(check.Out.contains(scripts + "/b_error.lua:1: error: ")) << check.Out.toStdString();

  const QString fifo = Dir.filePath("fifo.krp");
  // A FIFO, a folder and a non-ZIP file all named .krp must each be refused with their own
  // message.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.krp"));
  const QString junk = Dir.filePath("junk.krp");
  WriteAll(junk, "not a package");
  // In English like the tool's own texts, whatever the editor's language.
  for (const auto& [file, says] : {std::pair{fifo, "not a regular file"}, std::pair{Dir.filePath("folder.krp"), "it is a folder"},
                                   std::pair{junk, "not a ZIP archive"}}) {
    const auto run = RunTool({"ls", file});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.contains(says)) << run.Err.toStdString();
  }
}

namespace {

// A run that must end by itself within `seconds`; a hung one is killed and reported as -2.
RToolRun RunToolWithin(const QStringList& args, int seconds)
{
  // The process is killed after the time limit and then waited on again, so its output can still
  // be read.
  QProcess process;
  process.start(QStringLiteral(KMSE_TOOL), args);
  RToolRun run;
  if (!process.waitForFinished(seconds * 1000)) {
    process.kill();
    process.waitForFinished();
    run.Exit = -2;
  } else {
    // A crash or signal shows as -1, unlike the -2 used for a timeout.
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  run.Bytes = process.readAllStandardOutput();
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

} // namespace

// Something else under a scratch file's name (a FIFO nobody writes to) is neither opened to wait
// on nor removed.
TEST_F(PackageCommandsTest, ForeignFilesNamedLikeScratchFilesAreLeftAlone)
{
  // The FIFO matches the scratch pattern; if the tool opened it, it would block, so the 20 second
  // limit catches a hang.
  const QString fifo = Dir.filePath(".map.krp.kmse-FIFO00");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString file = Dir.filePath("x.txt");
  WriteAll(file, "x");
  const auto run = RunToolWithin({"put", Package, Folder + "x.txt", file}, 20);
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_TRUE(QFileInfo(fifo).exists());
  // The new entry is found by its bare name.
  EXPECT_EQ(RunTool({"cat", Package, "x.txt"}).Bytes, "x");
}

// A refused name costs no read of FILE: with a FIFO nobody writes to as FILE, a run that read
// first would wait for ever.
TEST_F(PackageCommandsTest, PutRefusesANameBeforeReadingTheFile)
{
  const QString fifo = Dir.filePath("input");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QByteArray before = ReadAll(Package);
  // The refused names are a control character, a path under the existing file map.xdb, the folder
  // itself and a name with '?'; each error shows the name in PrintableText form.
  for (const QString& name : {QString("a\x01" "b.txt"), Folder + "map.xdb/x.txt", Folder, QString("a?.txt")}) {
    const auto run = RunToolWithin({"put", Package, name, fifo}, 20);
    EXPECT_EQ(run.Exit, 2) << PrintableText(name).toStdString();
    EXPECT_TRUE(run.Err.contains(PrintableText(name))) << run.Err.toStdString();
  }
  EXPECT_EQ(ReadAll(Package), before);
  EXPECT_EQ(Leftovers(Dir.path()), QStringList());
}

// A signal that arrives once the new package has taken the old one's name no longer fails the
// run: the change is made, and the run says so.
TEST_F(PackageCommandsTest, ASignalAfterTheReplaceStillEndsTheRunWell)
{
#ifdef KMSE_PORTABLE
  GTEST_SKIP() << "the portable platform layer leaves signals alone";
#endif
  QList<std::pair<QString, QByteArray>> files;
  // 30000 tiny entries make the new directory large, leaving time to read it after the rename.
  for (int i = 0; i < 30000; ++i)
    files.append({Folder + QString("t%1.txt").arg(i), "x"});
  WritePackage(Package, files);
  const QString source = Dir.filePath("new.txt");
  WriteAll(source, "new");
  int landed = 0;
  // At most six runs; it stops once two of them have been signalled after the rename.
  for (int i = 0; i < 6 && landed < 2; ++i) {
    struct stat old {};
    ASSERT_EQ(stat(QFile::encodeName(Package).constData(), &old), 0);
    QProcess run;
    run.start(QStringLiteral(KMSE_TOOL), {"put", Package, Folder + QString("new%1.txt").arg(i), source});
    ASSERT_TRUE(run.waitForStarted());
    struct stat now = old;
    // Waits for the rename, then signals at once, while the run still reads the new directory.
    while (run.state() == QProcess::Running && stat(QFile::encodeName(Package).constData(), &now) == 0 && now.st_ino == old.st_ino) {
    }
    // A run counts as hit only if the inode changed and the signal was delivered; odd rounds send
    // SIGHUP, even rounds SIGTERM.
    const bool alive = now.st_ino != old.st_ino && ::kill(pid_t(run.processId()), i % 2 ? SIGHUP : SIGTERM) == 0;
    ASSERT_TRUE(run.waitForFinished(60000));
    if (!alive)
      continue;
    ++landed;
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << i;
    EXPECT_EQ(run.exitCode(), 0) << i;
  }
  // At least one signal must have landed after a rename, or nothing was tested.
  EXPECT_GT(landed, 0);
}

// Names with control characters (a NUL among them) are listed with escapes, and the same escapes
// name them in every command.
TEST_F(PackageCommandsTest, ListedEscapesNameEntriesBack)
{
  QList<RZipFixtureEntry> entries(3);
  // The explicit length keeps the NUL, which a plain C string would cut off.
  entries[0] = {QByteArray("a\0b.txt", 7), "nul"};
  entries[1] = {"tab\there.txt", "tab"};
  entries[2] = {"back\\x41.txt", "backslash"}; // a stored backslash that reads like an escape
  WriteZip(Package, entries);
  const auto ls = RunTool({"ls", Package});
  // NUL is listed as \x00, tab as \t and a stored backslash is doubled, so the stored "\x41"
  // cannot be read as an escape.
  EXPECT_EQ(ls.Bytes, "archive\ta\\x00b.txt\narchive\ttab\\there.txt\narchive\tback\\\\x41.txt\n");
  const QList<std::pair<QString, QByteArray>> cases = {
      {"a\\x00b.txt", "nul"}, {"/tab\\there.txt", "tab"}, {"back\\\\x41.txt", "backslash"}};
  for (const auto& [path, data] : cases)
    EXPECT_EQ(RunTool({"cat", Package, path}).Bytes, data) << path.toStdString();
  EXPECT_EQ(RunTool({"rm", Package, "a\\x00b.txt"}).Exit, 0);
  EXPECT_EQ(RunTool({"rm", Package, "back\\\\x41.txt"}).Exit, 0);
  EXPECT_EQ(RunTool({"ls", Package}).Bytes, "archive\ttab\\there.txt\n");
}

// Each failure names its own cause, as the system gives it.
TEST_F(PackageCommandsTest, OpenFailuresNameTheirCause)
{
  const QString loop = Dir.filePath("loop.krp");
  // A link to itself makes opening fail with ELOOP.
  ASSERT_TRUE(QFile::link(loop, loop));
  const QString locked = Dir.filePath("locked");
  ASSERT_TRUE(QDir(Dir.path()).mkdir("locked"));
  WritePackage(locked + "/map.krp", {{"a.txt", "a"}});
  // A folder with mode 0 stops a non-root user from reaching the package inside; the mode is
  // restored afterwards so the temporary folder can be removed.
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
  QList<std::pair<QString, QString>> cases = {{loop, strerror(ELOOP)}, {Dir.filePath("missing.krp"), strerror(ENOENT)}};
  if (geteuid() != 0) // root searches any folder
    cases.append({locked + "/map.krp", strerror(EACCES)});
  for (const auto& [file, says] : cases) {
    const auto run = RunTool({"ls", file});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.contains(says)) << run.Err.toStdString();
  }
  chmod(QFile::encodeName(locked).constData(), 0700);
  // A path that is no UTF-8 can only be given through a shell.
  QProcess shell;
  shell.setWorkingDirectory(Dir.path());
  // The shell's octal escape puts a byte that is no UTF-8 into the copied file's name, and the
  // tool must refuse that path with exit 2.
  shell.start("sh", {"-c", QStringLiteral("name=$(printf 'p\\377.krp'); cp map.krp \"$name\" && \"%1\" ls \"$name\"")
                               .arg(QStringLiteral(KMSE_TOOL))});
  ASSERT_TRUE(shell.waitForFinished(60000));
  EXPECT_EQ(shell.exitCode(), 2);
  EXPECT_TRUE(shell.readAllStandardError().contains("not valid UTF-8"));
}

// Saving another user's package in a shared folder: the group and mode stay, and the run warns
// that the owner could not.
TEST_F(PackageCommandsTest, SavingAnotherUsersPackageKeepsGroupAndModeAndWarns)
{
#ifdef KMSE_PORTABLE
  GTEST_SKIP() << "the portable platform layer keeps no owner";
#endif
  // Runs only as root with setpriv, because a second user must do the save.
  if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
    GTEST_SKIP() << "needs root and setpriv to act as two users";
  constexpr uid_t Owner = 1, Saver = 65534;
  constexpr gid_t Shared = 4242;
  // An open folder lets the other user create the new package file beside the old one.
  ASSERT_EQ(chmod(QFile::encodeName(Dir.path()).constData(), 0777), 0);
  ASSERT_EQ(chown(QFile::encodeName(Package).constData(), Owner, Shared), 0);
  ASSERT_EQ(chmod(QFile::encodeName(Package).constData(), 0664), 0);
  const QString file = Dir.filePath("x.txt");
  WriteAll(file, "x");
  QProcess run;
  // The tool runs as Saver with Shared as its only supplementary group, so it can write the
  // group-writable package but cannot give it back to Owner.
  run.start("setpriv", {"--reuid=65534", "--regid=65534", "--groups=4242", QStringLiteral(KMSE_TOOL), "put", Package,
                        Folder + "x.txt", file});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString err = QString::fromUtf8(run.readAllStandardError());
  EXPECT_EQ(run.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(err.contains("warning") && err.contains("now belongs to")) << err.toStdString();
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(Package).constData(), &st), 0);
  // The new file belongs to Saver, while the group and mode 0664 are carried over from the old
  // package.
  EXPECT_EQ(st.st_uid, Saver);
  EXPECT_EQ(st.st_gid, Shared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(RunTool({"cat", Package, "x.txt"}).Bytes, "x");
}
