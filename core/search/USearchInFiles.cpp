/*
 * Turns a map's files into search hits. RMapSearchSnapshot::Of copies the manager's package file
 * name and entry list. TMapFileSearch::Run then walks the entries whose path kind is ticked, reads
 * each through a private TEntryReader, and hands the decoded text to the caller. ForEachLineHit
 * splits such text at CR LF and reports each match with its line. SearchFileText turns those
 * matches into RSearchHitData nodes, whose display text SearchHitText builds.
 */
#include "core/search/USearchInFiles.h"
#include "core/map/UBoundedReader.h"
#include "core/map/UKRPManager.h"
#include "core/map/UMapManager.h"
#include "core/map/UMapManager_TextCodec.h"

#include <QHash>
#include <exception>
#include <optional>

QString SearchHitText(const QString& lineWord, QStringView line, int lineIndex, qsizetype position, qsizetype length)
{
  // The context start is clamped at 0: a hit at position 3 gives from 0, so the part before it is
  // just the line's first three characters; mid also clips the part after it at the line's end.
  const qsizetype from = qMax<qsizetype>(0, position - SearchHitContext);
  return QStringLiteral("%1 %2: %3\\style{+B}%4\\style{-B}%5")
      .arg(lineWord)
      .arg(lineIndex + 1)
      .arg(line.mid(from, position - from), line.mid(position, length),
           line.mid(position + length, SearchHitContext));
}

void ForEachLineHit(const TSearchEngine& engine, QStringView text,
                    const std::function<void(int line, QStringView lineText, const RSearchMatch& match)>& visit)
{
  static const QString Break = QStringLiteral("\r\n");
  int line = 0;
  qsizetype start = 0;
  // end is the offset of the current line's CR LF, or -1 on the last line, which lineText then
  // takes up to the end of the text.
  qsizetype end = text.indexOf(Break);
  auto lineText = [&] { return text.mid(start, (end < 0 ? text.size() : end) - start); };
  if (!engine.IsRegularExpression()) {
    // A plain pattern holds no line break: one pass over the whole text, lines found as needed.
    for (const RSearchMatch& m : engine.FindAll(text)) {
      // Moves down until the current line's break lies at or after the match. For "ab\r\ncd" and a
      // match at 4: end is 2, so line becomes 1, start 4 and end -1, and the match is reported at
      // column 0. A match never starts on the CR itself, since the pattern holds no line break.
      while (end >= 0 && m.Position > end) {
        ++line;
        start = end + Break.size();
        end = text.indexOf(Break, start);
      }
      visit(line, lineText(), {m.Position - start, m.Length});
    }
    return;
  }
  // Each line is searched on its own, so no match can cross a line; the last line, with end below
  // 0, is searched before the loop stops.
  for (;;) {
    const QStringView current = lineText();
    for (const RSearchMatch& m : engine.FindAll(current))
      visit(line, current, m);
    if (end < 0)
      break;
    ++line;
    start = end + Break.size();
    end = text.indexOf(Break, start);
  }
}

std::vector<RSearchHitData> SearchFileText(const TSearchEngine& engine, const QString& lineWord, const QString& path,
                                           QStringView text)
{
  std::vector<RSearchHitData> hits;
  ForEachLineHit(engine, text, [&](int line, QStringView lineText, const RSearchMatch& m) {
    // Position becomes a 1-based column here, while Line stays 0-based.
    hits.push_back({path, SearchHitText(lineWord, lineText, line, m.Position, m.Length), line,
                    int(m.Position) + 1, int(m.Length)});
  });
  return hits;
}

RMapSearchSnapshot RMapSearchSnapshot::Of(const TMapManager& manager)
{
  RMapSearchSnapshot snapshot;
  snapshot.PackageFile = manager.ArchiveFileName();
  snapshot.Entries.reserve(size_t(manager.Count()));
  for (int i = 0; i < manager.Count(); ++i)
    snapshot.Entries.push_back(manager.EntryAt(i));
  return snapshot;
}

TMapFileSearch::TMapFileSearch(RMapSearchSnapshot snapshot, const TSearchInFilesOptions& options)
    : FSnapshot(std::move(snapshot)), FOptions(options)
{
}

namespace {

// The search's own way to the bytes of an entry: a package handle of its own, and the files
// on disk that game and external entries name.
class TEntryReader {
public:
  // If opening fails, FIndex stays empty, so no archive entry is found and each one counts as
  // unreadable.
  explicit TEntryReader(const QString& packageFile)
  {
    try {
      if (!packageFile.isEmpty()) {
        FPackage.Open(packageFile);
        // Entry paths are stored names: a name lookup per entry would scan the whole list.
        for (int i = FPackage.Count() - 1; i >= 0; --i)
          FIndex.insert(FPackage.ItemName(i).toCaseFolded(), i);
      }
    } catch (const std::exception&) {
      // Every package entry then counts as unreadable.
    }
  }

  std::optional<QByteArray> Read(const RMapEntry& entry) const
  {
    if (entry.Kind == mekArchive) {
      const auto found = FIndex.constFind(entry.Path.toCaseFolded());
      if (found == FIndex.cend())
        return std::nullopt;
      return TBoundedReader::Entry(FPackage, *found).ReadAll();
    }
    // Entries of any other kind are read from the file their Source names on disk.
    return TBoundedReader::File(entry.Source).ReadAll();
  }

private:
  TKRPManager FPackage;
  QHash<QString, int> FIndex;
};

} // namespace

RMapSearchStats TMapFileSearch::Run(const std::function<bool()>& cancelled,
                                    const std::function<void(int number, int count, const QString& path)>& starting,
                                    const std::function<void(const QString& path, const QString& text)>& text) const
{
  // These pointers into FSnapshot.Entries stay valid because Run is const and never changes the
  // snapshot.
  std::vector<const RMapEntry*> ticked;
  for (const RMapEntry& entry : FSnapshot.Entries)
    if (FOptions.SearchesPath(entry.Path))
      ticked.push_back(&entry);
  // Built anew for each run, so every run opens its own package handle.
  const TEntryReader reader(FSnapshot.PackageFile);
  RMapSearchStats stats;
  for (size_t i = 0; i < ticked.size(); ++i) {
    // Cancellation is checked before each entry, and the counts so far are returned. cancelled and
    // starting may be empty, but text is called without a check.
    if (cancelled && cancelled()) {
      stats.Cancelled = true;
      break;
    }
    const RMapEntry& entry = *ticked[i];
    if (starting)
      starting(int(i) + 1, int(ticked.size()), entry.Path);
    std::optional<QByteArray> data;
    // A read that throws counts as unreadable, just like an entry the reader could not find.
    try {
      data = reader.Read(entry);
    } catch (const std::exception&) {
    }
    if (!data) {
      ++stats.Unreadable;
      continue;
    }
    ++stats.Searched;
    text(entry.Path, DecodeMapText(*data));
  }
  return stats;
}
