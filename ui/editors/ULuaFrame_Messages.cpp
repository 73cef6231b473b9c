/*
 * Runs the Lua 4.0 and Lua 5.1 checks and the optional lint on a snapshot of a page, and turns the
 * result into the rows of the messages list. CheckLuaPage works only on the snapshot, setup and
 * cancel test it is given. Show then builds the rows in order: one row per finding, or a success
 * note when there are none, then the lint warnings. It also keeps the analysis the lint read.
 * LineMessageKind lets the gutter ask for the last message on a line, and GutterGlyph paints the
 * icons those kinds map to.
 */
#include "ui/editors/ULuaFrame_Messages.h"
#include "core/base/ULegacyCodec.h"
#include "core/lua/ULuaAnalysis.h"
#include "core/lua/USelectionLights.h"
#include "core/settings/UDKConsts.h"
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QString TLuaMessagesModel::FormatTime(const QDateTime& now)
{
  const QLocale locale = QLocale::system();
  // Short date, then long time, in the system locale; one stamp is shared by all rows of a check.
  return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
}

// The texts print the line as unsigned; a check that knows no line shows none rather than
// a wrapped-around number.
static QString FormatCheckMessage(const QString& pattern, const QString& message, int line, const QString& time)
{
  return TDKConsts::Format(pattern, {message, line < 0 ? QString() : QString::number(line), time});
}

// In text order, each with its line: counted on the check's thread, not the page's.
static void SortAndNumberLint(const QString& text, std::vector<RLuaLintWarning>& warnings, std::vector<int>& lines)
{
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const RLuaLintWarning& a, const RLuaLintWarning& b) { return a.Start < b.Start; });
  lines.reserve(warnings.size());
  int line = 1;
  qsizetype counted = 0; // the lines are counted once
  for (const RLuaLintWarning& w : warnings) {
    // The walk stops at the text's end, so a warning placed past it gets the last line.
    for (; counted < w.Start && counted < text.size(); ++counted)
      if (EndsTextLine(text, counted))
        ++line;
    lines.push_back(line);
  }
}

RLuaPageCheck CheckLuaPage(const RLuaScriptSnapshot& snapshot, const RLuaLintSetup& lint, const TCancelTest& cancelled)
{
  RLuaPageCheck check;
  std::function<void()> analyseAndLint; // makes its own parse: beside the compile, it adds no time
  // The lint runs only when both names and kinds are set. Otherwise the callback stays empty and
  // no lint is passed to CheckLuaSnapshot.
  if (lint.Names && lint.Kinds)
    analyseAndLint = [&] {
      auto analysis = std::make_shared<const TLuaAnalysis>(snapshot.Text, cancelled);
      // After a cancel, Lint, LintLines and Analysis stay empty.
      if (cancelled && cancelled())
        return;
      check.Lint = LintLuaScript(*analysis, *lint.Names, lint.Kinds);
      SortAndNumberLint(snapshot.Text, check.Lint, check.LintLines);
      // Analysis is set only after a lint ran; Show relies on this to decide whether to add lint
      // rows.
      check.Analysis = std::move(analysis);
    };
  // The callback captures check by reference and fills its lint fields while this call runs;
  // Findings is assigned afterwards.
  check.Findings = CheckLuaSnapshot(snapshot, cancelled, analyseAndLint);
  return check;
}

bool TLuaMessagesModel::Check(const QString& text, const QDateTime& now)
{
  // When Findings is unset, the list is left as it is and false is returned.
  const RLuaPageCheck check = CheckLuaPage({text, FByteOrderMark, LegacyCodePage()}, FLint);
  if (check.Findings)
    Show(check, now);
  return check.Findings.has_value();
}

void TLuaMessagesModel::Show(const RLuaPageCheck& check, const QDateTime& now)
{
  QVector<RMessageItem> items;
  const QString time = FormatTime(now);
  for (const RLuaCheckFinding& f : *check.Findings)
    items.append(f.Lua4 ? RMessageItem{mkLua4Error, f.Line, FormatCheckMessage(DKConsts().Text("SLUA_ERROR_FMT"), f.Message, f.Line, time)}
                        : RMessageItem{mkLua5Warning, f.Line, FormatCheckMessage(DKConsts().Text("SLUA_LUA5_WARN_FMT"), f.Message, f.Line, time)});
  // With no engine finding there is one success row with no line; lint rows may still follow it.
  if (items.isEmpty())
    items.append({mkSuccess, -1, DKConsts().SLUA_HINT_FMT(time)});
  // This is replaced on every Show, so a check without lint clears the analysis kept from before.
  FAnalysis = check.Analysis;
  if (FAnalysis)
    items += LintMessages(check, time);
  // items always has at least one row here, so index(0) to index(size - 1) is a valid range. A
  // change in count needs a full reset.
  if (items.size() == FItems.size()) { // one message replaces one: no relayout of the list
    FItems = std::move(items);
    emit dataChanged(index(0), index(int(FItems.size()) - 1));
  } else {
    beginResetModel();
    FItems = std::move(items);
    endResetModel();
  }
}

QVector<TLuaMessagesModel::RMessageItem> TLuaMessagesModel::LintMessages(const RLuaPageCheck& check, const QString& time)
{
  QVector<RMessageItem> items;
  items.reserve(qsizetype(check.Lint.size()));
  const QString pattern = DKConsts().Text("SLUA_LINT_WARN_FMT");
  // LintLines runs parallel to Lint, one line per warning, as SortAndNumberLint fills it.
  for (size_t i = 0; i < check.Lint.size(); ++i)
    items.append({mkLintWarning, check.LintLines[i], FormatCheckMessage(pattern, check.Lint[i].Message, check.LintLines[i], time)});
  return items;
}

int TLuaMessagesModel::LineMessageKind(int line) const
{
  for (auto it = FItems.crbegin(); it != FItems.crend(); ++it)
    if (it->Line == line)
      return it->Kind;
  return mkNone;
}

int TLuaMessagesModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FItems.size());
}

QVariant TLuaMessagesModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || index.row() >= FItems.size())
    return {};
  const RMessageItem& item = FItems.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return item.Text;
  // Only kinds with a glyph get an icon; the success row has none.
  if (role == Qt::DecorationRole && GlyphOfKind(item.Kind) >= 0)
    return GutterGlyph(GlyphOfKind(item.Kind));
  return {};
}

QPixmap TLuaMessagesModel::GutterGlyph(int index)
{
  // Each call paints a new pixmap. Any index other than 4, 5 or 6 gives a fully transparent image.
  QPixmap pixmap(11, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (index == 4) { // red disc with a white cross
    painter.setPen(QPen(QColor(0x90, 0, 0), 1));
    painter.setBrush(QColor(0xE0, 0x20, 0x20));
    painter.drawEllipse(QRectF(0.5, 2.0, 10, 10));
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawLine(QPointF(3.5, 5), QPointF(7.5, 9));
    painter.drawLine(QPointF(7.5, 5), QPointF(3.5, 9));
  } else if (index == 6) { // blue disc with a white "i"
    painter.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
    painter.setBrush(QColor(0x30, 0x78, 0xD0));
    painter.drawEllipse(QRectF(0.5, 2.0, 10, 10));
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawPoint(QPointF(5.5, 4.6));
    painter.drawLine(QPointF(5.5, 6.5), QPointF(5.5, 10));
  } else if (index == 5) { // amber triangle with an exclamation mark
    QPainterPath triangle;
    triangle.moveTo(5.5, 1.5);
    triangle.lineTo(10.5, 12.5);
    triangle.lineTo(0.5, 12.5);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(0x80, 0x60, 0), 1));
    painter.setBrush(QColor(0xF5, 0xC0, 0x10));
    painter.drawPath(triangle);
    painter.setPen(QPen(Qt::black, 1.4));
    painter.drawLine(QPointF(5.5, 5), QPointF(5.5, 8.5));
    painter.drawPoint(QPointF(5.5, 10.6));
  }
  return pixmap;
}
