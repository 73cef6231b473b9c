#include "core/base/UErrors.h"
#include "core/map/UBoundedReader.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "support/UZipFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ReadError(const TBoundedReader& input, qsizetype limit)
{
  try {
    input.ReadAll(limit);
  } catch (const EKmseError& e) {
    return e.Message();
  }
  return {};
}

// The uncompressed size the central directory states for its first entry, set to `size`.
QByteArray WithStatedSize(QByteArray zip, quint32 size)
{
  const qsizetype record = zip.indexOf("PK\x01\x02");
  for (int i = 0; i < 4; ++i)
    zip[record + 24 + i] = char(size >> (8 * i));
  return zip;
}

} // namespace

TEST(BoundedReader, WholeReadsStopAtTheLimit)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("a.txt");
  WriteAll(file, QByteArray(1000, 'a'));
  EXPECT_EQ(TBoundedReader::File(file).ReadAll(1000).size(), 1000);
  EXPECT_EQ(ReadError(TBoundedReader::File(file), 999), "Cannot read \"" + file + "\": larger than 0 MB.");
  // A device states no size: its reads are counted.
  EXPECT_EQ(ReadError(TBoundedReader::File("/dev/zero"), 1024 * 1024), "Cannot read \"/dev/zero\": larger than 1 MB.");
  EXPECT_TRUE(ReadError(TBoundedReader::File(dir.filePath("none.txt")), 10).contains("none.txt"));

  const QString package = dir.filePath("m.krp");
  WritePackage(package, {{"big.txt", QByteArray(3 * 1024 * 1024, 'z')}, {"small.txt", "abc"}});
  TKRPManager krp;
  krp.Open(package);
  EXPECT_EQ(ReadError(TBoundedReader::Entry(krp, 0), 1024 * 1024),
            "Cannot read \"big.txt\" from \"" + package + "\": larger than 1 MB.");
  EXPECT_EQ(TBoundedReader::Entry(krp, 1).ReadAll(), "abc");
  QByteArray pieces;
  TBoundedReader::Entry(krp, 0).ReadPieces([&](const char* data, qsizetype n) { pieces.append(data, n); });
  EXPECT_EQ(pieces, QByteArray(3 * 1024 * 1024, 'z'));
}

// An entry that says it is too large is refused before it is inflated: this one's data is
// damaged, so inflating it would have failed otherwise.
TEST(BoundedReader, AnEntryStatingTooLargeASizeIsNotInflated)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("m.krp");
  RZipFixtureEntry entry{"bomb.txt", "tiny"};
  entry.BadCrc = true;
  WriteAll(package, WithStatedSize(BuildZip({entry}), 5 * 1024 * 1024));
  TKRPManager krp;
  krp.Open(package);
  EXPECT_EQ(ReadError(TBoundedReader::Entry(krp, 0), 1024 * 1024),
            "Cannot read \"bomb.txt\" from \"" + package + "\": larger than 1 MB.");
}

// The editor's pages of text read through the map manager under the same kind of limit.
TEST(BoundedReader, TheMapManagerHoldsPackageAndExternalFilesToTheLimit)
{
  QTemporaryDir dir;
  const QString package = dir.filePath("m.krp");
  WritePackage(package, {{"Maps/SingleMissions/M/map.xdb", "<x/>"}, {"Maps/SingleMissions/M/big.txt", QByteArray(2 * 1024 * 1024, 'a')}});
  const QString external = dir.filePath("outside.txt");
  WriteAll(external, QByteArray(2 * 1024 * 1024, 'b'));
  TMapManager manager;
  manager.Open(package);
  manager.AddExternalFile(external);
  for (const QString& path : {QStringLiteral("/Maps/SingleMissions/M/big.txt"), external}) {
    EXPECT_EQ(manager.OpenStream(path)->size(), 2 * 1024 * 1024);
    try {
      manager.OpenStream(path, 1024 * 1024);
      ADD_FAILURE() << path.toStdString();
    } catch (const EKmseError& e) {
      EXPECT_TRUE(e.Message().endsWith("larger than 1 MB.")) << e.Message().toStdString();
    }
  }
}
