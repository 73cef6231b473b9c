#pragma once
#include "core/lsp/ULspDocument.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <map>
#include <memory>

class TExtLuaLibs;
class TLuaLintNames;

// The language server's state and its method table, apart from the byte stream: each call of
// Handle takes one message body, every reply and notification leaves through the send callback.
// Diagnostics of changed documents wait until the changes stop for a moment (see NextDeadline),
// so a burst of edits is checked once. Times are milliseconds on any monotonic clock.
class TLspServer {
public:
  using TSend = std::function<void(const QByteArray& body)>;

  struct ROptions {
    QString LibsFolder;                        // the *.xlib folder; empty: no libraries
    int CodePage = 0;                          // of the scripts' bytes; 0: the process's default
    int DiagnosticsDelayMs = 10;               // quiet time before a changed document is checked
    qsizetype MaxCheckedChars = 16 * 1024 * 1024; // larger documents are kept but not checked
  };

  TLspServer(TSend send, ROptions options);
  ~TLspServer();

  // One message. A failure inside a handler becomes an error reply, never an exception.
  void Handle(const QByteArray& body, qint64 now);
  // A fault of the byte stream, reported to the client's log.
  void ReportFramingError(const QString& error);

  // When the next pending document is due for checking; -1 when none waits.
  qint64 NextDeadline() const;
  // Publishes the diagnostics of every document due by now.
  void PublishDue(qint64 now);

  bool Exited() const { return FExited; }
  int ExitCode() const { return FShutDown ? 0 : 1; }

private:
  struct ERpcError {
    int Code;
    QString Message;
  };
  using TRequest = QJsonValue (TLspServer::*)(const QJsonObject& params);
  using TNotification = void (TLspServer::*)(const QJsonObject& params);

  void Dispatch(const QJsonObject& message);
  void Reply(const QJsonValue& id, const QJsonValue& result);
  void ReplyError(const QJsonValue& id, int code, const QString& message);
  void Notify(const QString& method, const QJsonObject& params);
  void Log(int type, const QString& message);

  QJsonValue Initialize(const QJsonObject& params);
  QJsonValue Shutdown(const QJsonObject& params);
  QJsonValue DocumentSymbol(const QJsonObject& params);
  QJsonValue Hover(const QJsonObject& params);
  QJsonValue Completion(const QJsonObject& params);
  QJsonValue SignatureHelp(const QJsonObject& params);
  QJsonValue Definition(const QJsonObject& params);
  QJsonValue References(const QJsonObject& params);
  QJsonValue DocumentHighlight(const QJsonObject& params);
  QJsonValue PrepareRename(const QJsonObject& params);
  QJsonValue Rename(const QJsonObject& params);
  QJsonValue FoldingRange(const QJsonObject& params);
  void Initialized(const QJsonObject&) {}
  void Exit(const QJsonObject& params);
  void DidOpen(const QJsonObject& params);
  void DidChange(const QJsonObject& params);
  void DidSave(const QJsonObject& params);
  void DidClose(const QJsonObject& params);
  void DidChangeConfiguration(const QJsonObject& params);

  void ApplySettings(const QJsonObject& settings);
  void LoadLibraries();
  TExtLuaLibs& Libraries(); // read again when the folder changed on disk a while ago
  TLspDocument& Document(const QJsonObject& params); // raises InvalidParams for an unknown one
  const TLuaLintNames& LintNames(); // of the libraries as they are now
  void Schedule(const QString& uri);
  void Publish(const QString& uri);

  TSend FSend;
  ROptions FOptions;
  QHash<QString, TRequest> FRequests;
  QHash<QString, TNotification> FNotifications;
  std::unique_ptr<TExtLuaLibs> FLibs;
  std::unique_ptr<TLuaLintNames> FLintNames;
  int FLintLoad = -1;
  unsigned FLintKinds; // the lint kinds switched on
  std::map<QString, TLspDocument> FDocuments;
  std::map<QString, qint64> FPending; // uri -> when it is due
  qint64 FNow = 0;
  bool FInitialized = false;
  bool FSnippets = false; // the client takes snippet edits
  bool FShutDown = false;
  bool FExited = false;
};
