#pragma once
#include "core/lua/ULuaScriptCheck.h"
#include <QAbstractListModel>
#include <QDateTime>
#include <QPixmap>
#include <QVector>

// The syntax-check messages of a Lua page: rows of vstMessages, read by the gutter marks.
class TLuaMessagesModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum TKind : quint8 { mkLua4Error = 0, mkLua5Warning = 1, mkSuccess = 2, mkNone = 3 };

  struct RMessageItem {
    quint8 Kind = mkSuccess;
    qint32 Line = -1; // 1-based; -1 when the message has no line
    QString Text;
  };

  using QAbstractListModel::QAbstractListModel;

  // Lua 4.0 check, then the Lua 5.1 check when it passed, as the list's new content. An empty
  // text checks nothing and keeps the messages there are (false).
  bool Check(const QString& text, const QDateTime& now = QDateTime::currentDateTime());
  // The findings of a check made elsewhere as the list's new content; none is the success note.
  void Show(const std::vector<RLuaCheckFinding>& findings, const QDateTime& now = QDateTime::currentDateTime());
  // The mark the script is saved with: Lua 4.0 sees it in front, as the game will.
  void SetByteOrderMark(const QByteArray& mark) { FByteOrderMark = mark; }
  const QByteArray& ByteOrderMark() const { return FByteOrderMark; }

  const QVector<RMessageItem>& Items() const { return FItems; }
  // Kind of the last message on the line; mkNone when there is none.
  int LineMessageKind(int line) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // imglGutterGlyphs: 11 by 14 pixel images; 4 the Lua 4.0 error, 5 the Lua 5 warning.
  static QPixmap GutterGlyph(int index);
  static int GlyphOfKind(int kind) { return kind == mkLua4Error ? 4 : kind == mkLua5Warning ? 5 : -1; }

private:
  static QString FormatTime(const QDateTime& now);
  QVector<RMessageItem> FItems;
  QByteArray FByteOrderMark;
};
