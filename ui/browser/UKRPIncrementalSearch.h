#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

// The typed text of the map tree's incremental search: keys add to it, and it is forgotten
// after a pause of Timeout milliseconds without a key.
class TKRPIncrementalSearch : public QObject {
  Q_OBJECT
public:
  static constexpr int Timeout = 2000;

  explicit TKRPIncrementalSearch(QObject* parent = nullptr);

  // Adds typed characters and restarts the time-out; gives the whole search text.
  QString Type(const QString& chars);
  // Takes back the last character; false when no search is running.
  bool Backspace();
  void Cancel();

  QString Text() const { return FText; }
  bool Active() const { return !FText.isEmpty(); }
  void SetTimeout(int milliseconds) { FTimer.setInterval(milliseconds); }

signals:
  // After every change; empty when the search ended.
  void TextChanged(const QString& text);

private:
  void SetText(const QString& text);

  QString FText;
  QTimer FTimer;
};
