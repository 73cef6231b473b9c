/*
 * Keeps red squiggles on the unknown words around the visible part of a Scintilla editor. Edits,
 * scrolling, resizing, showing and dictionary changes all go through Schedule, which starts a
 * zero-delay single-shot timer, so many triggers in one event-loop turn collapse into one
 * UpdateMarks. UpdateMarks checks the text of the screen lines plus a margin, turns word offsets
 * from UTF-16 characters into the editor's byte positions, and rewrites the indicator only when
 * the new marks differ from what MarksIn reads back. UnknownWordAtCaret finds a byte range that
 * ReplaceWord can then replace.
 */
#include "ui/editors/UDrawAutoSpellCheckPlugin.h"
#include "core/spell/USpellWords.h"
#include "core/spell/USynSpellCheck.h"

#include <Qsci/qsciscintilla.h>
#include <QEvent>
#include <QScrollBar>

namespace {
// Lines checked beyond the screen, so that a short scroll shows marks at once.
constexpr int MarginLines = 20;
// A very long line (a paragraph of a whole file) is checked only around what shows.
constexpr long MaxSpanChars = 8000;

// Bytes one UTF-16 unit takes in UTF-8, for turning character offsets into Scintilla byte
// positions: a high surrogate counts 3 and its low surrogate 1, together the four bytes of the
// pair.
int Utf8Length(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 0x80)
    return 1;
  if (u < 0x800)
    return 2;
  return c.isLowSurrogate() ? 1 : 3; // a surrogate pair makes four bytes
}
} // namespace

TDrawAutoSpellCheckPlugin::TDrawAutoSpellCheckPlugin(QsciScintilla* editor, TSynSpellCheck& checker,
                                                     TStyleFilter filter)
    : QObject(editor), FEditor(editor), FChecker(checker), FFilter(std::move(filter))
{
  FEditor->indicatorDefine(QsciScintilla::SquigglePixmapIndicator, SpellIndicator);
  FEditor->setIndicatorForegroundColor(QColor(0xFF, 0, 0), SpellIndicator);
  FTimer.setSingleShot(true);
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TDrawAutoSpellCheckPlugin::UpdateMarks);
  connect(FEditor, &QsciScintilla::textChanged, this, &TDrawAutoSpellCheckPlugin::Schedule);
  connect(FEditor->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDrawAutoSpellCheckPlugin::Schedule);
  connect(FEditor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & QsciScintillaBase::SC_UPDATE_V_SCROLL)
      Schedule();
  });
  connect(&FChecker, &TSynSpellCheck::DictionaryChanged, this, &TDrawAutoSpellCheckPlugin::Schedule);
  FEditor->installEventFilter(this);
  Schedule();
}

void TDrawAutoSpellCheckPlugin::Schedule()
{
  // A timer already running is left alone, so the first request fixes when the update runs.
  if (!FTimer.isActive())
    FTimer.start();
}

bool TDrawAutoSpellCheckPlugin::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
    Schedule(); // more or other lines come on screen
  return QObject::eventFilter(watched, event);
}

void TDrawAutoSpellCheckPlugin::UpdateMarks()
{
  // Stopping the timer lets a direct call also cancel a pending update.
  FTimer.stop();
  auto send = [this](unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return FEditor->SendScintilla(message, wParam, lParam);
  };
  const int lines = FEditor->lines();
  // First and last lines on screen are display lines; SCI_DOCLINEFROMVISIBLE maps them to document
  // lines, which differ when lines are folded or wrapped.
  const long firstShown = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  const long lastShown = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                              send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) + send(QsciScintillaBase::SCI_LINESONSCREEN));
  long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, qMax(0L, firstShown - MarginLines));
  long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, qMin(long(lines - 1), lastShown + MarginLines));
  bool cutStart = false, cutEnd = false;
  // A range over 32000 bytes means some line is very long; it is then narrowed to MaxSpanChars
  // characters before the position at the viewport's top and after the one at its bottom, each
  // side only where that narrows it, and the cut flags record which edges were cut.
  if (end - start > 4 * MaxSpanChars) {
    const int x = FEditor->viewport()->width() / 2;
    const long top = send(QsciScintillaBase::SCI_POSITIONFROMPOINT, x, 0);
    const long bottom = send(QsciScintillaBase::SCI_POSITIONFROMPOINT, x, FEditor->viewport()->height());
    const long from = send(QsciScintillaBase::SCI_POSITIONRELATIVE, top, -MaxSpanChars);
    const long to = send(QsciScintillaBase::SCI_POSITIONRELATIVE, bottom, MaxSpanChars);
    if (from > start) {
      start = from;
      cutStart = true;
    }
    if (to > bottom && to < end) {
      end = to;
      cutEnd = true;
    }
  }
  const QString text = FEditor->text(int(start), int(end));
  // Colourising first makes SCI_GETSTYLEAT give real styles for lines the editor has not styled
  // yet.
  if (FFilter)
    send(QsciScintillaBase::SCI_COLOURISE, start, end); // styles lag behind off screen
  QVector<QPair<long, long>> marks; // start, length
  long bytePos = start;
  qsizetype charPos = 0;
  for (const RSpellWord& w : SplitSpellWords(text)) {
    // bytePos and charPos only move forward, so each word's byte start is counted on from the
    // previous word's end.
    for (; charPos < w.Start; ++charPos)
      bytePos += Utf8Length(text[charPos]);
    long byteLen = 0;
    for (; charPos < w.Start + w.Length; ++charPos)
      byteLen += Utf8Length(text[charPos]);
    // A word touching a cut edge may be only part of a word, so it is never marked.
    const bool partial = (cutStart && w.Start == 0) || (cutEnd && w.Start + w.Length == text.size());
    // The style tested is the one at the word's first byte; without a filter every word is
    // checked.
    if (!partial && (!FFilter || FFilter(int(send(QsciScintillaBase::SCI_GETSTYLEAT, bytePos)))) &&
        !FChecker.CheckWord(text.mid(w.Start, w.Length)))
      marks.append({bytePos, byteLen});
    bytePos += byteLen;
  }
  // Most keys leave the marks as they are; redrawing them would repaint every line on screen.
  if (marks == MarksIn(start, end))
    return;
  // Marks outside start..end are left in place; inside, all are cleared and the new list filled
  // in.
  send(QsciScintillaBase::SCI_SETINDICATORCURRENT, SpellIndicator);
  send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, end - start);
  for (const auto& [pos, length] : marks)
    send(QsciScintillaBase::SCI_INDICATORFILLRANGE, pos, length);
}

QVector<QPair<long, long>> TDrawAutoSpellCheckPlugin::MarksIn(long start, long end) const
{
  QVector<QPair<long, long>> marks;
  // Each step reads the indicator run holding pos through SCI_INDICATOREND; a run with a nonzero
  // value is a mark, cut at end, and the loop stops when no run ends after pos.
  for (long pos = start; pos < end;) {
    const long runEnd = FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, SpellIndicator, pos);
    if (FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, SpellIndicator, pos))
      marks.append({pos, qMin(runEnd, end) - pos});
    if (runEnd <= pos)
      break;
    pos = runEnd;
  }
  return marks;
}

TDrawAutoSpellCheckPlugin::RWord TDrawAutoSpellCheckPlugin::UnknownWordAtCaret() const
{
  const long caret = FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long line = FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
  const long lineStart = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long lineEnd = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  const QString text = FEditor->text(int(lineStart), int(lineEnd));
  // The caret's index in the line's text is the length of the text before it, turning a byte
  // position into a UTF-16 index.
  const qsizetype caretIndex = FEditor->text(int(lineStart), int(caret)).size();
  const RSpellWord w = SpellWordAt(text, caretIndex);
  const QString word = text.mid(w.Start, w.Length);
  if (word.isEmpty() || FChecker.CheckWord(word))
    return {};
  // The start goes back to bytes by encoding the text before the word: in "für x" the word "x" at
  // index 4 starts 5 bytes after the line start.
  const long start = lineStart + long(text.left(w.Start).toUtf8().size());
  return {start, start + long(word.toUtf8().size()), word};
}

void TDrawAutoSpellCheckPlugin::ReplaceWord(const RWord& word, const QString& replacement)
{
  // Scintilla takes the replacement as UTF-8 bytes with their count, and the caret then goes to
  // the end of the inserted text.
  const QByteArray bytes = replacement.toUtf8();
  FEditor->beginUndoAction();
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, word.Start, word.End);
  FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
  FEditor->endUndoAction();
  FEditor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, word.Start + long(bytes.size()));
}
