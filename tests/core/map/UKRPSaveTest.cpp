#include "core/base/UErrors.h"
#include "core/map/UKRPManager.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Saves of packages written by other tools: every change must leave an archive that the common
// readers accept, with the unchanged entries' stored bytes (local header, data) and central
// fields exactly as they were.
namespace {

// Given the packages before and after each change (STATE0 CHANGED1 STATE1 CHANGED2 STATE2...),
// compares every entry of a state that the state before holds too, except the changed one, byte
// for byte (local header and compressed data) and by central fields; tests every entry's CRC.
const char* const Verifier = R"(
import sys, zipfile
def without_zip64(extra):  # it holds the offset, which moves
    out, at = b'', 0
    while at + 4 <= len(extra):
        end = at + 4 + int.from_bytes(extra[at + 2:at + 4], 'little')
        if extra[at:at + 2] != b'\x01\x00':
            out += extra[at:end]
        at = end
    return out + extra[at:]
def entries(path):
    out = {}
    with zipfile.ZipFile(path) as z, open(path, 'rb') as f:
        for i in z.infolist():
            f.seek(i.header_offset)
            head = f.read(30)
            size = 30 + int.from_bytes(head[26:28], 'little') + int.from_bytes(head[28:30], 'little') + i.compress_size
            f.seek(i.header_offset)
            out[i.orig_filename] = (f.read(size), without_zip64(i.extra), i.create_system, i.create_version, i.flag_bits,
                                    i.external_attr, i.comment, i.CRC, i.date_time)
    return out
states = sys.argv[1::2]
for old, changed, new in zip(states, sys.argv[2::2], states[1:]):
    a, b = entries(old), entries(new)
    for name, value in b.items():
        if name != changed and name in a and a[name] != value:
            sys.exit(changed + ': entry changed: ' + name)
    with zipfile.ZipFile(new) as z:
        bad = z.testzip()
        if bad:
            sys.exit(changed + ': bad CRC: ' + bad)
        if z.comment != zipfile.ZipFile(old).comment:
            sys.exit(changed + ': archive comment changed')
)";

QString RunTool(const QString& program, const QStringList& args, const QString& dir = {})
{
  QProcess process;
  process.setWorkingDirectory(dir);
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
    return program + ": did not run";
  if (process.exitCode() != 0)
    return program + " " + args.join(' ') + ": " + QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
  return {};
}

class KRPSaveTest : public testing::Test {
protected:
  QTemporaryDir Dir;

  // Files under Dir/src for the tools to pack.
  void WriteSources(const QMap<QString, QByteArray>& files)
  {
    for (auto it = files.begin(); it != files.end(); ++it)
      WriteAll(Dir.filePath("src/" + it.key()), it.value());
  }

  // What the readers say of `package`, each testing every entry's data.
  static std::string Readers(const QString& package)
  {
    QStringList problems;
    for (const auto& [program, args] : QList<std::pair<QString, QStringList>>{
             {"unzip", {"-tqq", package}}, {"7z", {"t", package}}, {"bsdtar", {"-xOf", package}}}) {
      const QString problem = RunTool(program, args);
      if (!problem.isEmpty())
        problems.append(problem);
    }
    return problems.join('\n').toStdString();
  }
};

const QByteArray Script = "-- script\nfunction Start()\n  print(\"hello\")\nend\n";

QByteArray Text(int lines)
{
  QByteArray text;
  for (int i = 0; i < lines; ++i)
    text += "line " + QByteArray::number(i) + " of the map's text\r\n";
  return text;
}

QByteArray Noise(int size)
{
  QByteArray out;
  quint32 seed = 99;
  for (int i = 0; i < size; ++i) {
    seed = seed * 1664525u + 1013904223u;
    out.append(char(seed >> 24));
  }
  return out;
}

TEST_F(KRPSaveTest, ChangesKeepOtherToolsPackagesValidAndUnchangedEntriesIntact)
{
  const QMap<QString, QByteArray> files = {
      {"Maps/SingleMissions/M/map.xdb", "<AdvMapDesc><MapScript href=\"MapScript.xdb#xpointer(/Script)\"/></AdvMapDesc>"},
      {"Maps/SingleMissions/M/MapScript.lua", Script},
      {"Maps/SingleMissions/M/Text/a.txt", Text(200)},
      {"Maps/SingleMissions/M/Text/b.txt", Text(5)},
      {"Maps/SingleMissions/M/noise.bin", Noise(20000)},
      {"Maps/SingleMissions/M/empty.txt", ""},
  };
  // Our own layouts that the tools do not write: data descriptors, gaps between entries, an
  // archive comment. (Data before the first entry makes a package that is read but not written.)
  auto fixture = [&](const QString& package) {
    QList<RZipFixtureEntry> entries;
    int i = 0;
    for (auto it = files.begin(); it != files.end(); ++it, ++i) {
      RZipFixtureEntry e;
      e.Name = it.key().toUtf8();
      e.Data = it.value();
      e.Deflate = !it.value().isEmpty();
      e.DataDescriptor = i % 2 == 0;
      e.Before = i > 0 && i % 3 == 0 ? QByteArray(7, '\0') : QByteArray();
      entries.append(e);
    }
    WriteAll(package, BuildZip(entries, "a comment of the fixture"));
    return QString();
  };
  struct Case {
    const char* Tool;
    std::function<QString(const QString&)> Make; // writes the package; gives a problem or ""
  };
  const QString src = Dir.filePath("src");
  const QList<Case> cases = {
      // Info-ZIP: extended timestamp and Unix extra fields that differ between local and central
      // headers, an archive comment.
      {"zip", [&](const QString& p) {
         const QString made = RunTool("zip", {"-q", "-r", p, "Maps"}, src);
         QProcess comment;
         comment.start("zip", {"-q", "-z", p});
         comment.write("package comment\n");
         comment.closeWriteChannel();
         comment.waitForFinished();
         return made;
       }},
      {"bsdtar", [&](const QString& p) { return RunTool("bsdtar", {"--format=zip", "-cf", p, "Maps"}, src); }}, // data descriptors
      {"7z", [&](const QString& p) { return RunTool("7z", {"a", "-tzip", p, "Maps"}, src); }},
      // zip64 records, end record and local sizes (the limit lowered so that small files need them)
      {"python zip64", [&](const QString& p) {
         return RunTool("python3", {"-c", "import os, sys, zipfile\nzipfile.ZIP64_LIMIT = 100\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                          "    for root, _, names in sorted(os.walk('Maps')):\n"
                                          "        for n in sorted(names):\n"
                                          "            z.write(os.path.join(root, n))\n"
                                          "    z.comment = b'zip64 comment'\n",
                                  p},
                        src);
       }},
      {"fixture", fixture},
  };
  WriteSources(files);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tool);
    const QString package = Dir.filePath(QString("%1.krp").arg(c.Tool).replace(' ', '_'));
    ASSERT_EQ(c.Make(package), "");
    TKRPManager krp;
    krp.Open(package);
    QMap<QString, QByteArray> expected;
    for (int i = 0; i < krp.Count(); ++i)
      expected[krp.ItemName(i)] = krp.Extract("/" + krp.ItemName(i)).value();
    ASSERT_TRUE(expected.contains("Maps/SingleMissions/M/Text/a.txt"));

    const QString newName = QString::fromUtf8("Maps/SingleMissions/M/Новый.txt");
    const QList<std::tuple<const char*, std::function<void()>, QString>> changes = {
        {"replace", [&] { krp.Write("maps/singlemissions/m/text/A.TXT", Text(300)); }, "Maps/SingleMissions/M/Text/a.txt"},
        {"append", [&] { krp.Write(newName, Text(3)); }, newName},
        {"folder", [&] { krp.AddFolder("Maps/SingleMissions/M/Sub/"); }, "Maps/SingleMissions/M/Sub/"},
        {"delete", [&] { krp.Delete("Maps/SingleMissions/M/Text/b.txt"); }, "Maps/SingleMissions/M/Text/b.txt"},
        {"replace the first", [&] { krp.Write("Maps/SingleMissions/M/map.xdb", "<AdvMapDesc/>"); }, "Maps/SingleMissions/M/map.xdb"},
    };
    QStringList states{Dir.filePath("state0")};
    ASSERT_TRUE(QFile::copy(package, states.last()));
    for (const auto& [what, change, name] : changes) {
      change();
      states << name << Dir.filePath(QString("state%1").arg(states.size() / 2 + 1));
      ASSERT_TRUE(QFile::copy(package, states.last())) << what;
    }
    EXPECT_EQ(RunTool("python3", QStringList{"-c", Verifier} + states).toStdString(), "");
    EXPECT_EQ(Readers(package), "");
    for (qsizetype i = 0; i < states.size(); i += 2)
      QFile::remove(states[i]);
    expected["Maps/SingleMissions/M/Text/a.txt"] = Text(300);
    expected[newName] = Text(3);
    expected["Maps/SingleMissions/M/Sub/"] = "";
    expected.remove("Maps/SingleMissions/M/Text/b.txt");
    expected["Maps/SingleMissions/M/map.xdb"] = "<AdvMapDesc/>";
    TKRPManager fresh;
    fresh.Open(package);
    QMap<QString, QByteArray> actual;
    for (int i = 0; i < fresh.Count(); ++i)
      actual[fresh.ItemName(i)] = fresh.Extract("/" + fresh.ItemName(i)).value();
    EXPECT_EQ(actual, expected);
  }
  EXPECT_EQ(QDir(Dir.path()).entryList({"*.krp.*"}, QDir::Files | QDir::Hidden), QStringList()); // nothing left behind
}

// A disk that fills up half-way through the new image (the file size limit stands in for it).
TEST_F(KRPSaveTest, AWriteThatRunsOutOfSpaceLeavesThePackageAsItWas)
{
  const QString package = Dir.filePath("map.krp");
  WritePackage(package, {{"Maps/X/a.bin", Noise(60000)}, {"Maps/X/b.txt", Text(100)}, {"Maps/X/c.bin", Noise(60000)}});
  const QByteArray before = ReadAll(package);
  TKRPManager krp;
  krp.Open(package);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  limit.rlim_cur = rlim_t(before.size() / 2);
  setrlimit(RLIMIT_FSIZE, &limit);
  for (auto change : {+[](TKRPManager& k) { k.Write("Maps/X/b.txt", "changed"); }, +[](TKRPManager& k) { k.Write("Maps/X/new.txt", "new"); },
                      +[](TKRPManager& k) { k.Delete("Maps/X/b.txt"); }}) {
    EXPECT_THROW(change(krp), EKmseError);
    EXPECT_EQ(ReadAll(package), before);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"map.krp"});
  krp.Write("Maps/X/b.txt", "changed"); // and works once there is room
  EXPECT_EQ(krp.Extract("b.txt").value(), "changed");
  EXPECT_EQ(krp.Extract("a.bin").value(), Noise(60000));
}

// Extra fields padded with zero bytes (as aligning tools leave them) are not split into blocks by
// the copying save; libzip accepts them and saves such a package.
TEST_F(KRPSaveTest, LayoutsLeftToLibzipStillSave)
{
  const QString package = Dir.filePath("padded.krp");
  ASSERT_EQ(RunTool("python3", {"-c", "import sys, zipfile\n"
                                      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                      "    for name in ['Maps/X/a.txt', 'Maps/X/b.txt', 'Maps/X/c.txt']:\n"
                                      "        info = zipfile.ZipInfo(name)\n"
                                      "        info.extra = b'\\0\\0'\n"
                                      "        z.writestr(info, name * 50)\n",
                                package}),
            "");
  TKRPManager krp;
  krp.Open(package);
  krp.Write("Maps/X/b.txt", Text(10));
  krp.Write("Maps/X/d.txt", Text(20));
  krp.Delete("Maps/X/a.txt");
  EXPECT_EQ(Readers(package), "");
  TKRPManager fresh;
  fresh.Open(package);
  ASSERT_EQ(fresh.Count(), 3);
  EXPECT_EQ(fresh.ItemName(0), "Maps/X/b.txt");
  EXPECT_EQ(fresh.Extract("b.txt").value(), Text(10));
  EXPECT_EQ(fresh.Extract("c.txt").value(), QByteArray("Maps/X/c.txt").repeated(50));
  EXPECT_EQ(fresh.Extract("d.txt").value(), Text(20));
}

} // namespace
