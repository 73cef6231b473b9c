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
