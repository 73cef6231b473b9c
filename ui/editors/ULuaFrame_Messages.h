#pragma once
#include "core/lua/ULuaLint.h"
#include "core/lua/ULuaScriptSnapshot.h"
#include <QAbstractListModel>
#include <QDateTime>
#include <QPixmap>
#include <QVector>
#include <memory>
#include <optional>

// What a check's lint knows (the libraries' names) and looks for.
struct RLuaLintSetup {
  std::shared_ptr<const TLuaLintNames> Names;
  TLuaLintKinds Kinds = 0;
};
// A Lua page's check: the engines' findings (none for an empty text) and, when Lua 4.0 passed
// and the lint ran, the analysis it read and its warnings.
struct RLuaPageCheck {
  std::optional<std::vector<RLuaCheckFinding>> Findings;
  std::shared_ptr<const TLuaAnalysis> Analysis;
  std::vector<RLuaLintWarning> Lint; // in text order
  std::vector<int> LintLines;        // the line of each, 1-based
};
// The engines, then the lint next to the Lua 5.1 check. Safe to call from any thread.
// Cancelled: ends early, with a result that means nothing.
RLuaPageCheck CheckLuaPage(const RLuaScriptSnapshot& snapshot, const RLuaLintSetup& lint,
                           const TCancelTest& cancelled = {});

// The syntax-check messages of a Lua page: rows of vstMessages, read by the gutter marks.
class TLuaMessagesModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum TKind : quint8 { mkLua4Error = 0, mkLua5Warning = 1, mkSuccess = 2, mkNone = 3, mkLintWarning = 4 };

  struct RMessageItem {
    quint8 Kind = mkSuccess;
    qint32 Line = -1; // 1-based; -1 when the message has no line
    QString Text;
  };

  using QAbstractListModel::QAbstractListModel;

  // Lua 4.0 check, then the Lua 5.1 check and the lint when it passed, as the list's new
  // content. An empty text checks nothing and keeps the messages there are (false).
  bool Check(const QString& text, const QDateTime& now = QDateTime::currentDateTime());
  // A check's findings and lint (made elsewhere) as the list's new content; no findings is
  // the success note. Needs the findings.
  void Show(const RLuaPageCheck& check, const QDateTime& now = QDateTime::currentDateTime());
  // What the lint of Check knows and looks for; no names or no kinds: no lint.
  void SetLint(const RLuaLintSetup& lint) { FLint = lint; }
  // The analysis the last lint shown read; null when none ran.
  const std::shared_ptr<const TLuaAnalysis>& Analysis() const { return FAnalysis; }
  // The lint warnings of a check as messages, in text order.
  static QVector<RMessageItem> LintMessages(const RLuaPageCheck& check, const QString& time);
  // The mark the script is saved with: Lua 4.0 sees it in front, as the game will.
  void SetByteOrderMark(const QByteArray& mark) { FByteOrderMark = mark; }
  const QByteArray& ByteOrderMark() const { return FByteOrderMark; }

  const QVector<RMessageItem>& Items() const { return FItems; }
  // Kind of the last message on the line; mkNone when there is none.
  int LineMessageKind(int line) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // imglGutterGlyphs: 11 by 14 pixel images; 4 the Lua 4.0 error, 5 the Lua 5 warning, 6 lint.
  static QPixmap GutterGlyph(int index);
  // 6: a lint warning.
  static int GlyphOfKind(int kind)
  {
    return kind == mkLua4Error ? 4 : kind == mkLua5Warning ? 5 : kind == mkLintWarning ? 6 : -1;
  }

private:
  static QString FormatTime(const QDateTime& now);
  QVector<RMessageItem> FItems;
  QByteArray FByteOrderMark;
  RLuaLintSetup FLint;
  std::shared_ptr<const TLuaAnalysis> FAnalysis;
};
