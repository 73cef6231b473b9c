#pragma once
#include <QString>
#include <cctype>
#include <exception>

// The one error type operations raise to their callers; the text is what the user sees.
class EKmseError : public std::exception {
public:
  explicit EKmseError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Text as messages and listings show it: control characters (C0, DEL, C1) as escapes such as
// "\n" or "\x1b", so that a name taken from the user or a file cannot forge lines of the output
// it is printed in. A backslash is doubled only where it would read as such an escape, so that
// TextFromPrintable gives the text back exactly and ordinary paths stay as they are.
inline QString PrintableText(const QString& text)
{
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size() && QStringView(u"\\ntrx").contains(text[i + 1]))
      out += QLatin1String("\\\\");
    else if (c.category() != QChar::Other_Control)
      out += c;
    else if (c == u'\n')
      out += QLatin1String("\\n");
    else if (c == u'\t')
      out += QLatin1String("\\t");
    else if (c == u'\r')
      out += QLatin1String("\\r");
    else
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
  }
  return out;
}

// The text PrintableText shows, read back: "\\", "\n", "\t", "\r" and "\xHH" stand for the
// characters they escape; a backslash before anything else stands for itself. Commands take names
// this way, so that a name listed with escapes can be given back.
inline QString TextFromPrintable(const QString& text)
{
  const auto hexAt = [&text](qsizetype at) {
    return at < text.size() && text[at].unicode() < 128 && std::isxdigit(text[at].unicode());
  };
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (text[i] == u'\\' && (next == u'\\' || next == u'n' || next == u't' || next == u'r')) {
      out += next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : u'\\';
      ++i;
    } else if (text[i] == u'\\' && next == u'x' && hexAt(i + 2) && hexAt(i + 3)) {
      out += QChar(text.mid(i + 2, 2).toUShort(nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}
