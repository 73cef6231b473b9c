/*
 * Turns a markup line into styled runs in one pass over its characters. At each backslash,
 * ApplyCommand tries to read a \name{arg} command into a copy of the current style; only when it
 * succeeds is the pending text flushed and the style replaced. Any other character, including a
 * backslash that opens no valid command, joins the pending text, which keeps the style it started
 * with. Flushing merges a run into the previous one when everything but the text matches.
 * ParseMarkupColor reads \color arguments and turns $BBGGRR or a palette name into 0xRRGGBB.
 */
#include "core/base/UMarkupText.h"
#include <array>

namespace {

struct RNamedColor {
  const char* Name;
  quint32 Rgb;
};

// Values are 0xRRGGBB, unlike the $BBGGRR form; names are matched case-insensitively.
constexpr std::array<RNamedColor, 22> kPalette{{
    {"clBlack", 0x000000},   {"clMaroon", 0x800000}, {"clGreen", 0x008000},
    {"clOlive", 0x808000},   {"clNavy", 0x000080},   {"clPurple", 0x800080},
    {"clTeal", 0x008080},    {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},     {"clLime", 0x00FF00},   {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},   {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0},
    {"clMedGray", 0xA0A0A4},
}};

struct RStyleState {
  std::optional<quint32> Color;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  // Counts the \column{} commands seen so far; nothing lowers it.
  int Column = 0;
};

// Any other sign returns false, which makes ApplyStyle reject the whole argument.
bool ApplyFlag(bool& flag, QChar sign)
{
  if (sign == u'+')
    flag = true;
  else if (sign == u'-')
    flag = false;
  else if (sign == u'~')
    flag = !flag;
  else
    return false;
  return true;
}

// "+B-I": every pair must be valid, else the command is not markup.
bool ApplyStyle(RStyleState& state, const QString& arg)
{
  // Sign and letter come in pairs: "+B" is accepted, "+" or "+BI" is not.
  if (arg.isEmpty() || arg.size() % 2)
    return false;
  // Working on a copy means "+B-X" fails at X and leaves Bold as it was.
  RStyleState next = state;
  for (qsizetype i = 0; i < arg.size(); i += 2) {
    bool* flag = nullptr;
    switch (arg[i + 1].toUpper().unicode()) {
    case u'B': flag = &next.Bold; break;
    case u'I': flag = &next.Italic; break;
    case u'U': flag = &next.Underline; break;
    case u'S': flag = &next.StrikeOut; break;
    default: return false;
    }
    if (!ApplyFlag(*flag, arg[i]))
      return false;
  }
  state = next;
  return true;
}

// Applies "\name{arg}" at text[i] (the backslash); false when it is not a command.
bool ApplyCommand(RStyleState& state, const QString& text, qsizetype& i)
{
  // The name is whatever lies between the backslash and the next '{', so "\col{x}" gives "col" and
  // is rejected.
  const qsizetype open = text.indexOf(u'{', i + 1);
  if (open < 0)
    return false;
  const qsizetype close = text.indexOf(u'}', open + 1);
  if (close < 0)
    return false;
  const QStringView name = QStringView(text).mid(i + 1, open - i - 1);
  const QString arg = text.mid(open + 1, close - open - 1);
  if (name == u"color") {
    std::optional<quint32> color = ParseMarkupColor(arg);
    // clNone and clDefault are accepted and clear Color, giving the painter's own colour back.
    if (!color && arg.compare(u"clNone", Qt::CaseInsensitive) && arg.compare(u"clDefault", Qt::CaseInsensitive))
      return false;
    state.Color = color;
  } else if (name == u"style") {
    if (!ApplyStyle(state, arg))
      return false;
  } else if (name == u"column" && arg.isEmpty()) {
    ++state.Column;
  } else
    return false;
  // The index moves past '}' only on success; on failure it stays on the backslash, which the
  // caller then adds as text.
  i = close + 1;
  return true;
}

} // namespace

std::optional<quint32> ParseMarkupColor(const QString& name)
{
  if (name.startsWith(u'$')) {
    bool ok = false;
    const uint bgr = name.mid(1).toUInt(&ok, 16);
    // Between one and eight hex digits after '$'; "$" alone fails.
    if (!ok || name.size() < 2 || name.size() > 9)
      return std::nullopt;
    // Swaps the outer bytes: "$0000FF" gives bgr 0xFF and returns 0xFF0000.
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  }
  for (const RNamedColor& c : kPalette)
    if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
      return c.Rgb;
  return std::nullopt;
}

TMarkupRuns ParseMarkup(const QString& markup)
{
  TMarkupRuns runs;
  RStyleState state;
  QString pending;
  RStyleState pendingState;
  auto flush = [&] {
    if (pending.isEmpty())
      return;
    const RStyleState& s = pendingState;
    RMarkupRun run{pending, s.Color, s.Bold, s.Italic, s.Underline, s.StrikeOut, s.Column};
    pending.clear();
    if (!runs.isEmpty()) {
      RMarkupRun& last = runs.last();
      // The probe carries the last run's text so the comparison only decides whether every style
      // field matches.
      RMarkupRun probe = run;
      probe.Text = last.Text;
      if (probe == last) {
        last.Text += run.Text;
        return;
      }
    }
    runs << run;
  };
  qsizetype i = 0;
  while (i < markup.size()) {
    if (markup[i] == u'\\') {
      // The command goes into a copy, and state is replaced only after flush, so the pending text
      // keeps the style it began with.
      RStyleState next = state;
      if (ApplyCommand(next, markup, i)) {
        flush();
        state = next;
        continue;
      }
    }
    if (pending.isEmpty())
      pendingState = state;
    pending += markup[i++];
  }
  // Text after the last command is flushed here.
  flush();
  return runs;
}

QString MarkupPlainText(const TMarkupRuns& runs)
{
  QString text;
  for (const RMarkupRun& r : runs)
    text += r.Text;
  return text;
}
