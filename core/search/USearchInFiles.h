#pragma once
#include "core/map/UMapManager_MapEntry.h"
#include "core/search/USearchEngine.h"
#include "core/search/USearchReplaceOptions.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

class TMapManager;

// One node of the search result tree: a file (Line, Position and Length 0, Text empty) or a hit.
struct RSearchHitData {
  QString FileName; // the entry's map path
  QString Text;     // display markup of a hit
  int Line = 0;     // 0-based
  int Position = 0; // first character of the hit in the line, 1-based
  int Length = 0;
  bool operator==(const RSearchHitData&) const = default;
};

constexpr int SearchHitContext = 1024; // characters shown on each side of a hit

// "WORD N: before\style{+B}match\style{-B}after", with at most SearchHitContext characters of
// context on each side; lineWord is the localised "Строка", position 0-based.
QString SearchHitText(const QString& lineWord, QStringView line, int lineIndex, qsizetype position, qsizetype length);

// Calls visit for every match of a file's text (lines joined with CR LF, as DecodeMapText
// gives them), in order: the line's 0-based index and text, and the match within the line.
void ForEachLineHit(const TSearchEngine& engine, QStringView text,
                    const std::function<void(int line, QStringView lineText, const RSearchMatch& match)>& visit);
// The hit nodes of one file, in order.
std::vector<RSearchHitData> SearchFileText(const TSearchEngine& engine, const QString& lineWord, const QString& path,
                                           QStringView text);

// What a search of the map's files reads, taken from the map manager on its own thread so
// that the search itself never touches the manager: the package file and the entry list.
struct RMapSearchSnapshot {
  QString PackageFile;
  std::vector<RMapEntry> Entries;
  static RMapSearchSnapshot Of(const TMapManager& manager);
};

struct RMapSearchStats {
  int Searched = 0;   // entries of the ticked kinds that were read
  int Unreadable = 0; // entries of the ticked kinds skipped: no content or a read error
  bool Cancelled = false;
};

// Searches the snapshot's entries of the ticked kinds in list order with its own read-only
// access to the package and the files on disk, so it may run on any thread while the map
// manager stays in use. Unreadable entries are skipped and counted; what is searched for in
// each text is the caller's (ForEachLineHit, SearchFileText).
class TMapFileSearch {
public:
  TMapFileSearch(RMapSearchSnapshot snapshot, const TSearchInFilesOptions& options);

  // Before each entry: cancelled() (true stops), then starting(number of the entry among the
  // ticked ones, 1-based, their count, path); then text(path, decoded text) for a readable one.
  RMapSearchStats Run(const std::function<bool()>& cancelled,
                      const std::function<void(int number, int count, const QString& path)>& starting,
                      const std::function<void(const QString& path, const QString& text)>& text) const;

private:
  RMapSearchSnapshot FSnapshot;
  TSearchInFilesOptions FOptions;
};
