#pragma once
#include <QString>
#include <vector>

// Where the lines of a text start, for turning character offsets into line numbers. CR LF,
// CR and LF each end a line; the text after the last line break is a line too (maybe empty).
class TLineStarts {
public:
  TLineStarts() = default;
  explicit TLineStarts(const QString& text);

  int Count() const { return int(FStarts.size()); }
  qsizetype Start(int line) const { return FStarts[size_t(line)]; }
  // The 0-based line holding the offset; a line break belongs to the line it ends, an offset
  // past the end to the last line.
  int LineOf(qsizetype offset) const;

private:
  std::vector<qsizetype> FStarts{0};
};
