/*
 * A test client that starts the tool in "lsp" mode and speaks framed JSON-RPC over its stdin and
 * stdout. Outgoing objects are compacted and wrapped by LspFrame. Incoming bytes go to
 * TLspFrameReader, and the body of each complete frame is parsed and queued in FInbox. Await first
 * scans that queue, then reads more output until a predicate accepts a message or time runs out.
 * Response, Notification and Diagnostics are predicates on top of Await. Messages that are not
 * taken stay queued in arrival order. As the protocol requires, Initialize comes before other
 * requests, and Open comes before Change for a document.
 */
#pragma once
#include "core/lsp/ULspFraming.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <deque>
#include <functional>

// A scripted language client: runs `kmse-tool lsp` on pipes and speaks the protocol to it.
class TLspClient {
public:
  // Options follow "lsp" on the command line. The result of waitForStarted is not checked.
  explicit TLspClient(const QStringList& options = {})
  {
    FProcess.start(QStringLiteral(KMSE_TOOL), QStringList{QStringLiteral("lsp")} + options);
    FProcess.waitForStarted();
  }
  // Closes the server's stdin first, then waits up to 5 s for it to exit before killing it.
  ~TLspClient()
  {
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000))
      FProcess.kill();
  }

  QProcess& Process() { return FProcess; }

  void SendRaw(const QByteArray& bytes)
  {
    FProcess.write(bytes);
    // Waits so that the bytes reach the pipe before the test starts waiting for a reply.
    FProcess.waitForBytesWritten(5000);
  }
  void Send(const QJsonObject& message) { SendRaw(LspFrame(QJsonDocument(message).toJson(QJsonDocument::Compact))); }
  int Request(const QString& method, const QJsonObject& params = {})
  {
    // Ids count up from 1 in each client, and the id is returned so Response can match the reply.
    Send({{"jsonrpc", "2.0"}, {"id", ++FLastId}, {"method", method}, {"params", params}});
    return FLastId;
  }
  void Notify(const QString& method, const QJsonObject& params = {})
  {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }

  // The first message, queued or still to come, that the test accepts; an empty object when
  // none came in time. Messages passed over stay queued for later waits.
  QJsonObject Await(const std::function<bool(const QJsonObject&)>& accept, int timeoutMs = 10000)
  {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      for (auto it = FInbox.begin(); it != FInbox.end(); ++it)
        if (accept(*it)) {
          const QJsonObject found = *it;
          FInbox.erase(it);
          return found;
        }
      // Time left from the whole timeout, not per read, so several partial reads cannot stretch
      // the wait.
      const qint64 left = timeoutMs - clock.elapsed();
      // Gives up once time is spent, or when no data came and the server is no longer running. If
      // it is still running, the loop reads whatever there is and checks the clock again.
      if (left <= 0 || (!FProcess.waitForReadyRead(int(left)) && FProcess.state() != QProcess::Running))
        return {};
      // A frame cut across reads stays in the reader until the rest arrives. Several frames from
      // one read are all queued in order.
      FReader.Feed(FProcess.readAllStandardOutput());
      RLspFrame frame;
      // A body that is not a JSON object is queued as an empty object.
      while (FReader.Next(frame))
        FInbox.push_back(QJsonDocument::fromJson(frame.Body).object());
    }
  }
  QJsonObject Response(int id, int timeoutMs = 10000)
  {
    // The message must have no "method", so a request from the server that happens to reuse the id
    // is not taken as the reply.
    return Await([id](const QJsonObject& m) { return m.value("id").toInt(-1) == id && !m.contains("method"); }, timeoutMs);
  }
  // An undefined value when no response arrives or it carries no "result".
  QJsonValue Call(const QString& method, const QJsonObject& params = {}) { return Response(Request(method, params)).value("result"); }
  QJsonObject Notification(const QString& method, int timeoutMs = 10000)
  {
    // Matches on method alone, so a server request with that method is accepted too.
    return Await([&](const QJsonObject& m) { return m.value("method").toString() == method; }, timeoutMs);
  }
  // The diagnostics of the next publication for the document.
  QJsonArray Diagnostics(const QString& uri, int timeoutMs = 10000)
  {
    // An empty array when no publication for the uri arrives in time, because Await then returns
    // an empty object.
    return Await([&](const QJsonObject& m) {
             return m.value("method").toString() == QLatin1String("textDocument/publishDiagnostics") &&
                    m.value("params").toObject().value("uri").toString() == uri;
           }, timeoutMs)
        .value("params").toObject().value("diagnostics").toArray();
  }

  void Initialize(const QJsonObject& initializationOptions = {})
  {
    // Waits for the initialize response before sending "initialized", keeping the protocol's
    // handshake order.
    Call(QStringLiteral("initialize"), {{"processId", QJsonValue::Null}, {"rootUri", QJsonValue::Null},
                                        {"capabilities", QJsonObject()}, {"initializationOptions", initializationOptions}});
    Notify(QStringLiteral("initialized"));
  }
  void Open(const QString& uri, const QString& text, int version = 1)
  {
    Notify(QStringLiteral("textDocument/didOpen"),
           {{"textDocument", QJsonObject{{"uri", uri}, {"languageId", "lua"}, {"version", version}, {"text", text}}}});
  }
  // Replaces the range (0-based lines, UTF-16 columns) with text.
  void Change(const QString& uri, int version, int line, int character, int endLine, int endCharacter, const QString& text)
  {
    // Sends one incremental change with an explicit range, not the full text.
    const QJsonObject range{{"start", QJsonObject{{"line", line}, {"character", character}}},
                            {"end", QJsonObject{{"line", endLine}, {"character", endCharacter}}}};
    Notify(QStringLiteral("textDocument/didChange"),
           {{"textDocument", QJsonObject{{"uri", uri}, {"version", version}}},
            {"contentChanges", QJsonArray{QJsonObject{{"range", range}, {"text", text}}}}});
  }

private:
  QProcess FProcess;
  TLspFrameReader FReader;
  // Holds parsed messages that no Await has accepted yet.
  std::deque<QJsonObject> FInbox;
  int FLastId = 0;
};
