#pragma once
#include "core/base/ULineStarts.h"
#include <QString>
#include <memory>

class TLuaAnalysis;

// A position as the protocol gives it: 0-based line, and the column in UTF-16 code units, which
// are QString indices. Lines end at LF, CR LF or CR.
struct RLspPosition {
  int Line = 0;
  int Character = 0;
  bool operator==(const RLspPosition&) const = default;
};

// The text of one open document with its line starts, for exact position conversion.
class TLspDocument {
public:
  TLspDocument() = default;
  TLspDocument(const QString& text, int version) : FText(text), FVersion(version), FLines(text) {}

  const QString& Text() const { return FText; }
  int Version() const { return FVersion; }
  int LineCount() const { return FLines.Count(); }

  // A column past the end of its line means the line's end; a line past the last means the
  // end of the text (as clients expect). Never splits a CR LF pair.
  qsizetype OffsetOf(RLspPosition position) const;
  RLspPosition PositionOf(qsizetype offset) const;
  qsizetype LineEnd(int line) const; // offset of the line's end, before its line break
  // The analysis of the current text, made at the first request after a change.
  const TLuaAnalysis& Analysis() const;

  // Replaces the range [start, end) with text; start after end is taken as the range reversed.
  void Replace(RLspPosition start, RLspPosition end, const QString& text, int version);
  void SetText(const QString& text, int version);

private:
  QString FText;
  int FVersion = 0;
  mutable std::shared_ptr<const TLuaAnalysis> FAnalysis;
  TLineStarts FLines;
};
