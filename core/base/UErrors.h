#pragma once
#include <QString>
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

// Text as messages show it: control characters (C0, DEL, C1) as escapes such as "\n" or "\x1b",
// so that a name taken from the user or a file cannot forge lines of the output it is printed in.
inline QString PrintableText(const QString& text)
{
  QString out;
  for (QChar c : text) {
    if (c.category() != QChar::Other_Control)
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
