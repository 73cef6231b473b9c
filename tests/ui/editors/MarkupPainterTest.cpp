/*
 * Tests markup runs made by ParseMarkup. Their width is measured run by run in each run's own
 * font, and column stops move the following runs right. Run colours are painted only when the item
 * is not drawn as selected.
 */
#include "ui/UMarkupPainter.h"
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(MarkupPainter, MeasuresRunsInTheirOwnFontAndAlignsColumns)
{
  RMarkupPaintOptions o{QFont("DejaVu Sans", 12), Qt::black, false, {}};
  QFont bold = o.Font;
  bold.setBold(true);
  const QFontMetrics plain(o.Font), boldM(bold);
  // The \column{} tag starts a second column and \style{+B} makes "cd" bold, so the width is plain
  // "ab" plus bold "cd".
  const TMarkupRuns runs = ParseMarkup(R"(ab\column{}\style{+B}cd)");
  EXPECT_EQ(MarkupWidth(runs, o), plain.horizontalAdvance("ab") + boldM.horizontalAdvance("cd"));
  // If bold and plain text had the same width in this font, the first check would prove nothing.
  EXPECT_GT(boldM.horizontalAdvance("WWWW"), plain.horizontalAdvance("WWWW"));

  o.ColumnStops = {100};
  EXPECT_EQ(MarkupWidth(runs, o), 100 + boldM.horizontalAdvance("cd"));
  EXPECT_EQ(MarkupColumnStarts(runs, o), (QList<int>{0, 100}));
  // a stop left of the text already drawn does not overlap it
  o.ColumnStops = {1};
  // A stop at 1 lies inside "ab", so the second column starts where "ab" ends instead.
  EXPECT_EQ(MarkupColumnStarts(runs, o), (QList<int>{0, plain.horizontalAdvance("ab")}));
}

TEST(MarkupPainter, PaintsRunColoursUnlessSelected)
{
  const TMarkupRuns runs = ParseMarkup(R"(\color{clRed}██████)");
  for (bool selected : {false, true}) {
    QImage img(120, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    RMarkupPaintOptions o{QFont("DejaVu Sans", 12), Qt::black, selected, {}};
    PaintMarkup(p, img.rect(), runs, o);
    p.end();
    bool red = false, black = false;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Only exact pure red or pure black pixels count; antialiased edge pixels of other shades
        // are ignored.
        red |= img.pixel(x, y) == qRgb(255, 0, 0);
        black |= img.pixel(x, y) == qRgb(0, 0, 0);
      }
    EXPECT_EQ(red, !selected);
    EXPECT_EQ(black, selected);
  }
}
