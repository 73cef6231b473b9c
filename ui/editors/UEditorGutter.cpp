/*
 * Draws numbered glyphs for the ten bookmark markers and keeps a line-number margin as wide as the
 * line count needs.
 */
#include "ui/editors/UEditorGutter.h"

#include <Qsci/qsciscintilla.h>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {
// A 12 by 14 pixel blue rounded tag with the number in white, the image of one bookmark marker.
QImage BookmarkGlyph(int number)
{
  QImage glyph(12, 14, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x1F, 0x4E, 0x8C));
  painter.setBrush(QColor(0x3D, 0x7E, 0xD6));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 13), 2, 2);
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(glyph.rect(), Qt::AlignCenter, QString::number(number));
  return glyph;
}
} // namespace

void ShowBookmarks(QsciScintilla* editor, int margin)
{
  for (int number = 0; number <= 9; ++number)
    editor->markerDefine(BookmarkGlyph(number), BookmarkMarkerBase + number);
  // The margin's mask gains the bookmark bits and keeps those it already showed.
  editor->setMarginMarkerMask(margin, editor->marginMarkerMask(margin) | BookmarkMarkerMask);
}

void FitLineNumberMargin(QsciScintilla* editor, int margin)
{
  auto fit = [editor, margin] {
    // Width is measured as a string of zeros, at least four digits plus one of padding: up to 9999
    // lines give "00000", 12345 lines give "000000".
    const int digits = int(QString::number(qMax(1, editor->lines())).size());
    editor->setMarginWidth(margin, QString(qMax(4, digits) + 1, u'0')); // one digit's padding
  };
  // Refitted on every linesChanged, with the editor as context so the connection ends with it.
  QObject::connect(editor, &QsciScintilla::linesChanged, editor, fit);
  fit();
}
