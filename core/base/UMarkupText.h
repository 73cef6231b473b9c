#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// The display-text markup of completion items and search hits, parsed once into runs so that
// painting and measuring never re-read it.
//   \color{clBlue}   a palette colour name; \color{$BBGGRR} hexadecimal, blue in the high byte
//   \style{+B}       switches a style on (+), off (-) or over (~); letters B, I, U (underline),
//                    S (strike out); several pairs may follow one another: {+B-I}
//   \column{}        the following text starts the next column
// A backslash that does not open one of these commands is plain text, so file text can be put
// into a markup line without escaping.

struct RMarkupRun {
  QString Text;
  std::optional<quint32> Color; // 0xRRGGBB; none keeps the painter's text colour
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int Column = 0; // 0-based; the runs of one column follow one another

  bool operator==(const RMarkupRun&) const = default;
};

using TMarkupRuns = QList<RMarkupRun>;
Q_DECLARE_METATYPE(TMarkupRuns)

// Adjacent text of the same look is one run; runs never have empty text.
TMarkupRuns ParseMarkup(const QString& markup);

// The text without the markup, columns joined by nothing.
QString MarkupPlainText(const TMarkupRuns& runs);

// A palette colour name (clBlue, clMaroon..., any letter case) or $BBGGRR as 0xRRGGBB.
std::optional<quint32> ParseMarkupColor(const QString& name);
