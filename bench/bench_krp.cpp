// Map package and game folder figures, each timed beside a standard tool doing the same job in
// the same run (whole commands, page cache warm):
//   replace      kmse-tool put of one 100 KB entry in a 200 MB package of 5,000 entries, against
//                cp of the package and Info-ZIP zip updating the same entry; peak memory of the
//                put above that of a put into a tiny package.
//   list         kmse-tool ls of a 20,000-entry package against unzip -Z1.
//   index        kmse-tool ls --game over a game folder of 100,000 files against find -type f.
// Fixtures are generated once under $TMPDIR/kmse-bench-krp (about 600 MB with the copies).
#include "bench/UBenchMain.h"
#include <benchmark/benchmark.h>
#include "core/base/UCrc32.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <array>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX headers do not declare environ; passing it to posix_spawnp gives each command this
// process's environment.
extern char** environ;

namespace {

// What one finished command cost: wall seconds from before the spawn to after the wait, and the
// peak resident set that wait4 reports, which Linux gives in kilobytes.
struct RRun {
  double Seconds = 0;
  long MaxRssKb = 0;
};

// Runs a command with stdout to /dev/null; its wall time and peak resident memory.
RRun Run(const std::vector<QString>& args, const QString& cwd = {})
{
  // The encoded arguments live here so that the pointers collected in argv stay valid until the
  // spawn.
  std::vector<QByteArray> bytes;
  for (const auto& a : args)
    bytes.push_back(QFile::encodeName(a));
  std::vector<char*> argv;
  for (auto& b : bytes)
    argv.push_back(b.data());
  // An exec-style argument list must end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is redirected; stderr is inherited, so a failing command's message still reaches
  // the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Declared outside the if so that its buffer lives until posix_spawnp runs.
  const QByteArray dir = QFile::encodeName(cwd);
  if (!cwd.isEmpty())
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0], so cp, zip, unzip, find and sh are given by bare name.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + bytes[0].toStdString());
  int status = 0;
  rusage usage{};
  // wait4 blocks until this child exits and fills in the resource usage of that child alone.
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  // A signal or a non-zero exit throws with the command and its first argument, so a run where the
  // command failed is never timed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("failed: " + bytes[0].toStdString() + " " + (bytes.size() > 1 ? bytes[1].toStdString() : ""));
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

QString Tool()
{
  // kmse-tool is looked for one folder above this executable's folder, which is resolved through
  // /proc/self/exe.
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/../kmse-tool";
}

QString Root()
{
  // Created once per process; the trailing slash lets callers append file names directly.
  static const QString root = [] {
    const QString r = QDir::tempPath() + "/kmse-bench-krp/";
    QDir().mkpath(r);
    return r;
  }();
  return root;
}

// Repeatable incompressible bytes: one linear congruential step per byte, keeping the top eight
// bits, since the low bits of such a generator repeat with short periods. The same seed always
// gives the same bytes.
QByteArray Noise(int size, quint32 seed)
{
  QByteArray out(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) {
    seed = seed * 1664525u + 1013904223u;
    out[i] = char(seed >> 24);
  }
  return out;
}

// A streaming ZIP writer: the fixtures are too large to build in memory.
class TZipWriter {
public:
  // Entries go to disk as they are added, and only the central directory stays in memory. The
  // archive is complete only after the destructor has run, which is why the fixtures below are
  // written inside their own blocks.
  explicit TZipWriter(const QString& fileName) : FFile(fileName) { FFile.open(QIODevice::WriteOnly | QIODevice::Truncate); }
  void Add(const QByteArray& name, const QByteArray& data, bool deflate)
  {
    QByteArray packed = data;
    if (deflate) {
      const QByteArray z = qCompress(data, 6);
      // qCompress gives a 4-byte length, a 2-byte zlib header, the deflate stream and a 4-byte
      // Adler-32. Dropping the first 6 bytes and the last 4 leaves the raw deflate stream that ZIP
      // method 8 stores: 1,000 bytes of output keep 990.
      packed = z.mid(6, z.size() - 10);
    }
    // The CRC is taken over the uncompressed data. Offsets and sizes are 32-bit and nothing here
    // writes ZIP64, so each fixture must stay under 4 GB.
    const quint32 crc = Crc32(data), offset = quint32(FFile.pos());
    QByteArray h;
    // Local file header, little-endian: signature, version needed, flags, method (8 deflated, 0
    // stored), fixed time and date, CRC, both sizes, name length and an empty extra field.
    Put(h, 0x04034b50, 4), Put(h, 20, 2), Put(h, 0, 2), Put(h, deflate ? 8 : 0, 2), Put(h, 0x00210000, 4);
    Put(h, crc, 4), Put(h, packed.size(), 4), Put(h, data.size(), 4), Put(h, name.size(), 2), Put(h, 0, 2);
    FFile.write(h + name);
    FFile.write(packed);
    // The matching central directory record. Its version-made-by marks a Unix host, so the
    // external attributes can carry a file mode.
    Put(FCentral, 0x02014b50, 4), Put(FCentral, 0x0314, 2), Put(FCentral, 20, 2), Put(FCentral, 0, 2);
    Put(FCentral, deflate ? 8 : 0, 2), Put(FCentral, 0x00210000, 4), Put(FCentral, crc, 4);
    Put(FCentral, packed.size(), 4), Put(FCentral, data.size(), 4), Put(FCentral, name.size(), 2);
    Put(FCentral, 0, 2), Put(FCentral, 0, 2), Put(FCentral, 0, 2), Put(FCentral, 0, 2);
    Put(FCentral, 0100644u << 16, 4), Put(FCentral, offset, 4);
    FCentral.append(name);
    ++FCount;
  }
  ~TZipWriter()
  {
    // The central directory starts where the last entry ended.
    const quint32 at = quint32(FFile.pos());
    QByteArray end;
    // End-of-central-directory record. Its entry counts are 16-bit, which holds the list fixture's
    // 20,000.
    Put(end, 0x06054b50, 4), Put(end, 0, 2), Put(end, 0, 2), Put(end, FCount, 2), Put(end, FCount, 2);
    Put(end, FCentral.size(), 4), Put(end, at, 4), Put(end, 0, 2);
    FFile.write(FCentral + end);
  }

private:
  static void Put(QByteArray& out, quint64 v, int bytes)
  {
    // Low byte first: Put(h, 0x1234, 2) appends 0x34, then 0x12.
    for (int i = 0; i < bytes; ++i)
      out.append(char((v >> (8 * i)) & 0xFF));
  }
  QFile FFile;
  QByteArray FCentral;
  quint32 FCount = 0;
};

// The entry each put replaces, and also the relative path that zip updates from its work folder.
const QByteArray Target = "Maps/SingleMissions/Big/Target.bin";

// 5,000 entries: incompressible ones stored, script-like text deflated, about 200 MB.
QString BigPackage()
{
  const QString name = Root() + "big.krp";
  // A package already larger than 190,000,000 bytes is reused; a shorter one, such as one left by
  // an interrupted build, is written again.
  if (QFileInfo(name).size() > 190'000'000)
    return name;
  TZipWriter zip(name);
  QByteArray text;
  // A single text of at least 80,000 bytes serves every script entry; each entry gets its index
  // appended, so no two entries are equal.
  for (int i = 0; text.size() < 80'000; ++i)
    text += "function Quest" + QByteArray::number(i) + "(hero) SetObjectiveState(\"q" + QByteArray::number(i * 7919 % 1000) +
            "\", OBJECTIVE_ACTIVE) end\r\n";
  // Indices 0 to 4,998 are used. The 2,500 even ones become 74,000 bytes of stored noise each
  // (185,000,000 bytes), and the 2,499 odd ones become deflated text. With Target that makes 5,000
  // entries, spread over folders Part0 to Part49.
  for (int i = 0; i < 4999; ++i) {
    const QByteArray entry = "Maps/SingleMissions/Big/Part" + QByteArray::number(i / 100) + "/File" + QByteArray::number(i);
    if (i % 2)
      zip.Add(entry + ".lua", text + QByteArray::number(i), true);
    else
      zip.Add(entry + ".bin", Noise(74'000, quint32(i)), false);
    // Target lands in the middle of the package, not at its end.
    if (i == 2500)
      zip.Add(Target, Noise(100'000, 7), false);
  }
  return name;
}

QString ListPackage()
{
  const QString name = Root() + "list20k.krp";
  if (QFile::exists(name))
    return name;
  TZipWriter zip(name);
  // 20,000 tiny stored entries, 200 in each of 100 folders.
  for (int i = 0; i < 20'000; ++i)
    zip.Add("Maps/SingleMissions/List/Folder" + QByteArray::number(i / 200) + "/Entry" + QByteArray::number(i) + ".txt",
            "entry " + QByteArray::number(i), false);
  return name;
}

QString GameFolder()
{
  const QString game = Root() + "game/";
  // The done marker is written last, so a game folder whose build stopped midway is filled again.
  if (QFile::exists(game + "done"))
    return game;
  QDir().mkpath(game + "profiles");
  QFile(game + "profiles/autoexec.cfg").open(QIODevice::WriteOnly);
  // 1,000 map folders of 100 scripts each. With autoexec.cfg and the marker, find lists 100,002
  // files.
  for (int d = 0; d < 1000; ++d) {
    const QString folder = game + QStringLiteral("data/Maps/SingleMissions/Map%1/Scripts/").arg(d);
    QDir().mkpath(folder);
    for (int f = 0; f < 100; ++f) {
      QFile file(folder + QStringLiteral("File%1.lua").arg(f));
      file.open(QIODevice::WriteOnly);
      file.write("-- x\n");
    }
  }
  QFile(game + "done").open(QIODevice::WriteOnly);
  return game;
}

void BM_Replace100KbIn200MbPackage(benchmark::State& state)
{
  const QString big = BigPackage();
  const QString work = Root() + "work.krp", copy = Root() + "copy.krp", zipDir = Root() + "zipwork/";
  const QString zipPackage = zipDir + "zip.krp", entry = Root() + "entry100k.bin";
  // QFile::copy does not overwrite, so each destination is removed first. Puts then change only
  // work.krp and zip changes only its own copy, and the fixture stays as built.
  QFile::remove(work);
  QFile::copy(big, work);
  QDir().mkpath(zipDir + "Maps/SingleMissions/Big");
  QFile::remove(zipPackage);
  QFile::copy(big, zipPackage);
  QFile out(entry);
  out.open(QIODevice::WriteOnly);
  out.write(Noise(100'000, 11));
  out.close();
  QFile::remove(zipDir + Target);
  // zip reads the new entry from disk under the same relative path it has in the package.
  QFile::copy(entry, zipDir + Target);
  const QString tiny = Root() + "tiny.krp";
  {
    TZipWriter zip(tiny);
    zip.Add("Maps/SingleMissions/T/map.xdb", "<AdvMapDesc/>", false);
  }
  // Measured once: the peak memory of a put into a one-entry package. It is taken away from the
  // large put's peak to leave what grows with the package.
  const long baseline = Run({Tool(), "put", tiny, "Maps/SingleMissions/T/x.bin", entry}).MaxRssKb;
  double kmse = 0, cp = 0, durable = 0, zip = 0, small = 0;
  long peak = 0;
  for (auto _ : state) {
    // Each iteration replaces the same entry, so every put after the first overwrites an entry
    // that an earlier put wrote.
    const RRun put = Run({Tool(), "put", work, QString::fromLatin1(Target), entry});
    kmse += put.Seconds;
    peak = std::max(peak, put.MaxRssKb);
    cp += Run({"cp", big, copy}).Seconds;
    // The floor for a save that replaces the file and survives a power cut.
    durable += Run({"sh", "-c", "cp \"$1\" \"$2.tmp\" && sync \"$2.tmp\" && mv \"$2.tmp\" \"$2\"", "sh", big, copy}).Seconds;
    small += Run({Tool(), "put", tiny, "Maps/SingleMissions/T/x.bin", entry}).Seconds;
    // Run inside zipDir so that the stored name equals Target.
    zip += Run({"zip", "-q", zipPackage, QString::fromLatin1(Target)}, zipDir).Seconds;
    // Only the tool's put counts as iteration time; the other commands appear in the counters.
    state.SetIterationTime(put.Seconds);
  }
  const double n = double(state.iterations());
  state.counters["kmse_s"] = kmse / n;
  state.counters["cp_s"] = cp / n;
  state.counters["zip_s"] = zip / n;
  state.counters["durable_cp_s"] = durable / n;
  // Every command runs once per iteration, so the ratio of the sums equals the ratio of the
  // averages.
  state.counters["over_durable_cp"] = kmse / durable;
  state.counters["small_put_s"] = small / n;
  state.counters["over_cp"] = kmse / cp;
  state.counters["over_zip"] = kmse / zip;
  state.counters["peak_over_baseline_MB"] = double(peak - baseline) / 1024.0;
  QFile::remove(copy);
}
BENCHMARK(BM_Replace100KbIn200MbPackage)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_List20000Entries(benchmark::State& state)
{
  const QString package = ListPackage();
  double kmse = 0, unzip = 0;
  for (auto _ : state) {
    const RRun ls = Run({Tool(), "ls", package});
    kmse += ls.Seconds;
    // unzip -Z1 prints only the entry names, one per line.
    unzip += Run({"unzip", "-Z1", package}).Seconds;
    state.SetIterationTime(ls.Seconds);
  }
  state.counters["kmse_s"] = kmse / double(state.iterations());
  state.counters["unzip_s"] = unzip / double(state.iterations());
  state.counters["over_unzip"] = kmse / unzip;
}
BENCHMARK(BM_List20000Entries)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Index100000GameFiles(benchmark::State& state)
{
  const QString game = GameFolder();
  const QString package = Root() + "index.krp";
  {
    // Rebuilt on every run: a package holding one map descriptor, listed together with the game
    // folder.
    TZipWriter zip(package);
    zip.Add("Maps/SingleMissions/Map7/map.xdb", "<AdvMapDesc/>", false);
  }
  double kmse = 0, find = 0;
  for (auto _ : state) {
    const RRun ls = Run({Tool(), "ls", package, "--game", game});
    kmse += ls.Seconds;
    find += Run({"find", game, "-type", "f"}).Seconds;
    state.SetIterationTime(ls.Seconds);
  }
  state.counters["kmse_s"] = kmse / double(state.iterations());
  state.counters["find_s"] = find / double(state.iterations());
  state.counters["over_find"] = kmse / find;
}
BENCHMARK(BM_Index100000GameFiles)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

KMSE_BENCHMARK_MAIN()
