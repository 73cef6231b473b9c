#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A package's central directory as it lies in the file, read without any archive library: the
// one reading the editor, the commands and the save share.

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint16 Zip64Tag = 0x0001;
constexpr quint32 Max32 = 0xFFFFFFFF;
constexpr quint16 Max16 = 0xFFFF;

// A little-endian number of `bytes` bytes.
inline quint64 Get(const char* p, int bytes)
{
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | quint8(p[i]);
  return v;
}

using TReadAt = std::function<bool(char* data, qint64 size, qint64 at)>;

// One central directory record. The fields that the record kept in its zip64 extra field
// (whatever their value) stay there, so an unchanged entry's record is rewritten byte for byte
// but for its offset. The offset is where the local header lies in the file.
struct RRecord {
  quint16 MadeBy = 0, Needed = 0, Flags = 0, Method = 0, Time = 0, Date = 0, InternalAttributes = 0;
  quint32 Crc = 0, ExternalAttributes = 0;
  quint64 CompressedSize = 0, Size = 0, Offset = 0;
  bool Zip64Size = false, Zip64CompressedSize = false, Zip64Offset = false;
  QByteArray Name, Comment;
  QList<QByteArray> Extras; // each block with its header; the zip64 block is left out
  int Zip64At = -1;         // where the zip64 block stood among them
  quint64 End = 0;          // where the entry's bytes end (EntryEnd): next entry's header or the directory
};

struct RDirectory {
  QList<quint64> Starts; // every local header, in file order
  quint64 Start = 0;     // the first local header
  quint64 Directory = 0; // the central directory, where it lies in the file
  QByteArray Comment;
  // Why the package may be read but not written (readers disagree about it, its entries share
  // bytes, data lies before it); empty when a save may rewrite it.
  QString Unwritable;

  // Where the entry at `offset` ends: the next local header, or the directory.
  quint64 EntryEnd(quint64 offset) const;
};

// The end record (zip64 when present) and the central directory; each record goes to `take` in
// directory order. Offsets that all lie short by the same amount (data put before the archive
// without correcting them) are read as shifted. nullopt when no directory can be read, with
// `why` set. `expect`, when given, learns the number of records and the directory's size before
// the first record comes (so that a large list is allocated once); it may hear of more than one
// candidate directory.
using TExpectRecords = std::function<void(qsizetype count, qsizetype size)>;
std::optional<RDirectory> ReadDirectory(const TReadAt& read, quint64 fileSize, QString& why,
                                        const std::function<void(RRecord&&)>& take, const TExpectRecords& expect = {});

// The local header's fixed part and name of an entry whose End is set; empty unless its data
// ends within the entry's bytes, as the directory says.
QByteArray LocalHead(const TReadAt& read, const RRecord& r);

// Where the entry's stored bytes begin: after its local header. -1 when no local header lies there.
qint64 DataStart(const TReadAt& read, const RRecord& r);

// The name as the editor lists it: an Info-ZIP Unicode path field, when it belongs to the stored
// name, gives the name in UTF-8; otherwise the flag and host decide (DecodeEntryName).
QString DecodedName(const RRecord& r);
// Whether DecodedName reads the name as its bytes: all ASCII, no Unicode path field.
bool PlainName(const RRecord& r);
