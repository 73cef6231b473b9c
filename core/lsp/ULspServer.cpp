/*
 * Runs a JSON-RPC language server over the Lua tools. Handle parses one message body and Dispatch
 * routes it by method name through two tables: requests, whose result is sent back as a reply, and
 * notifications, which get none. Calls must follow the protocol order: initialize first, shutdown
 * stops further requests and diagnostics, and exit only sets FExited. Open documents are kept by
 * uri; each change puts a due time, FNow plus the delay, into FPending, and NextDeadline and
 * PublishDue publish diagnostics once that time has passed, so rapid edits are checked once.
 * Libraries load lazily and are reloaded before use; every message goes out through FSend as
 * compact JSON.
 */
#include "core/lsp/ULspServer.h"
#include "core/base/UErrors.h"
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/lsp/ULspCompletion.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lsp/ULspHover.h"
#include "core/lsp/ULspNavigation.h"
#include "core/lua/ULuaLint.h"
#include "core/lsp/ULspSymbols.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// JSON-RPC 2.0 error codes; -32002 is the LSP ServerNotInitialized code.
enum TRpcCode {
  rcParseError = -32700,
  rcInvalidRequest = -32600,
  rcMethodNotFound = -32601,
  rcInvalidParams = -32602,
  rcInternalError = -32603,
  rcServerNotInitialized = -32002,
};
// LSP MessageType values for window/logMessage.
enum TLogType { ltError = 1, ltWarning = 2, ltInfo = 3 };
// LSP TextDocumentSyncKind Incremental.
enum TSyncKind { skIncremental = 2 };

RLspPosition ReadPosition(const QJsonValue& value)
{
  const QJsonObject p = value.toObject();
  // A missing line or character reads as 0.
  return {p.value("line").toInt(), p.value("character").toInt()};
}

// Empty when textDocument or uri is absent.
QString Uri(const QJsonObject& params) { return params.value("textDocument").toObject().value("uri").toString(); }

} // namespace

TLspServer::TLspServer(TSend send, ROptions options)
  : FSend(std::move(send)), FOptions(std::move(options)), FLintKinds(AllLuaLintKinds)
{
  // Request handlers return the result value that Dispatch sends back as the reply.
  FRequests = {
    {QStringLiteral("initialize"), &TLspServer::Initialize},
    {QStringLiteral("shutdown"), &TLspServer::Shutdown},
    {QStringLiteral("textDocument/documentSymbol"), &TLspServer::DocumentSymbol},
    {QStringLiteral("textDocument/hover"), &TLspServer::Hover},
    {QStringLiteral("textDocument/completion"), &TLspServer::Completion},
    {QStringLiteral("textDocument/signatureHelp"), &TLspServer::SignatureHelp},
    {QStringLiteral("textDocument/definition"), &TLspServer::Definition},
    {QStringLiteral("textDocument/references"), &TLspServer::References},
    {QStringLiteral("textDocument/documentHighlight"), &TLspServer::DocumentHighlight},
    {QStringLiteral("textDocument/prepareRename"), &TLspServer::PrepareRename},
    {QStringLiteral("textDocument/rename"), &TLspServer::Rename},
    {QStringLiteral("textDocument/foldingRange"), &TLspServer::FoldingRange},
  };
  FNotifications = {
    {QStringLiteral("initialized"), &TLspServer::Initialized},
    {QStringLiteral("exit"), &TLspServer::Exit},
    {QStringLiteral("textDocument/didOpen"), &TLspServer::DidOpen},
    {QStringLiteral("textDocument/didChange"), &TLspServer::DidChange},
    {QStringLiteral("textDocument/didSave"), &TLspServer::DidSave},
    {QStringLiteral("textDocument/didClose"), &TLspServer::DidClose},
    {QStringLiteral("workspace/didChangeConfiguration"), &TLspServer::DidChangeConfiguration},
  };
  // A code page of 0 means the platform default from LegacyCodePage.
  if (FOptions.CodePage == 0)
    FOptions.CodePage = LegacyCodePage();
}

TLspServer::~TLspServer() = default;

void TLspServer::Handle(const QByteArray& body, qint64 now)
{
  // Kept so that Schedule computes due times from the time of this message.
  FNow = now;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(body, &error);
  // The id cannot be read from broken JSON, so the error carries a null id.
  if (error.error != QJsonParseError::NoError) {
    ReplyError(QJsonValue::Null, rcParseError, QStringLiteral("malformed JSON: %1").arg(error.errorString()));
    return;
  }
  // An array body gives an empty object here, which the isObject check below rejects.
  const QJsonObject message = json.object();
  const QJsonValue id = message.value("id");
  if (!json.isObject() || !message.value("method").isString()) {
    // Replies from the client carry result or error and are ignored; anything else gets Invalid
    // Request, echoing the id only when it is a string or number.
    if (!message.contains("result") && !message.contains("error")) // a reply to us needs no answer
      ReplyError(id.isString() || id.isDouble() ? id : QJsonValue::Null, rcInvalidRequest,
                 QStringLiteral("not a JSON-RPC request or notification"));
    return;
  }
  // Handler errors become error replies for requests, and log messages for notifications, which
  // cannot be answered.
  try {
    Dispatch(message);
  } catch (const ERpcError& e) {
    if (message.contains("id"))
      ReplyError(id, e.Code, e.Message);
    else
      Log(ltWarning, e.Message);
  } catch (const std::exception& e) { // EKmseError included
    if (message.contains("id"))
      ReplyError(id, rcInternalError, QString::fromUtf8(e.what()));
    else
      Log(ltError, QString::fromUtf8(e.what()));
  }
}

void TLspServer::Dispatch(const QJsonObject& message)
{
  const QString method = message.value("method").toString();
  const QJsonObject params = message.value("params").toObject();
  if (!message.contains("id")) {
    // Before initialized and after shutdown every notification except exit is dropped; unhandled
    // "$/" ones are dropped without a log.
    if (method == QLatin1String("exit") || (FInitialized && !FShutDown)) {
      if (const TNotification handler = FNotifications.value(method))
        (this->*handler)(params);
      else if (!method.startsWith(QLatin1String("$/")))
        Log(ltInfo, QStringLiteral("notification %1 is not handled").arg(method));
    }
    return;
  }
  const QJsonValue id = message.value("id");
  const TRequest handler = FRequests.value(method);
  // Checked in this order: an unknown method gets -32601 even before initialize, and a known
  // request other than initialize sent early gets -32002.
  if (!handler)
    throw ERpcError{rcMethodNotFound, QStringLiteral("unknown method %1").arg(method)};
  if (!FInitialized && method != QLatin1String("initialize"))
    throw ERpcError{rcServerNotInitialized, QStringLiteral("the server is not initialized")};
  if (FShutDown)
    throw ERpcError{rcInvalidRequest, QStringLiteral("the server is shut down")};
  // When the handler throws, no result reply is sent; Handle answers with the error instead.
  Reply(id, (this->*handler)(params));
}

void TLspServer::Reply(const QJsonValue& id, const QJsonValue& result)
{
  FSend(QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}).toJson(QJsonDocument::Compact));
}

void TLspServer::ReplyError(const QJsonValue& id, int code, const QString& message)
{
  const QJsonObject error{{"code", code}, {"message", message}};
  FSend(QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"error", error}}).toJson(QJsonDocument::Compact));
}

void TLspServer::Notify(const QString& method, const QJsonObject& params)
{
  FSend(QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}).toJson(QJsonDocument::Compact));
}

void TLspServer::Log(int type, const QString& message)
{
  Notify(QStringLiteral("window/logMessage"), {{"type", type}, {"message", message}});
}

void TLspServer::ReportFramingError(const QString& error) { Log(ltError, error); }

QJsonValue TLspServer::Initialize(const QJsonObject& params)
{
  // A second initialize is refused.
  if (FInitialized)
    throw ERpcError{rcInvalidRequest, QStringLiteral("initialize was already called")};
  FInitialized = true;
  // Missing objects at any level give an empty object, so snippetSupport reads false.
  FSnippets = params.value("capabilities").toObject().value("textDocument").toObject().value("completion").toObject()
                .value("completionItem").toObject().value("snippetSupport").toBool();
  ApplySettings(params.value("initializationOptions").toObject());
  // Settings may already have loaded the libraries when they named a new folder; otherwise they
  // are loaded here.
  if (!FLibs)
    LoadLibraries();
  // Incremental sync, and saves without text, so DidSave works on the stored text.
  const QJsonObject sync{{"openClose", true}, {"change", skIncremental}, {"save", QJsonObject{{"includeText", false}}}};
  const QJsonObject capabilities{
    {"positionEncoding", "utf-16"},
    {"textDocumentSync", sync},
    {"documentSymbolProvider", true},
    {"hoverProvider", true},
    {"completionProvider", QJsonObject{{"triggerCharacters", QJsonArray{"."}}}},
    {"signatureHelpProvider", QJsonObject{{"triggerCharacters", QJsonArray{"(", ","}}}},
    {"definitionProvider", true},
    {"referencesProvider", true},
    {"documentHighlightProvider", true},
    {"renameProvider", QJsonObject{{"prepareProvider", true}}},
    {"foldingRangeProvider", true},
  };
  return QJsonObject{{"capabilities", capabilities},
                     {"serverInfo", QJsonObject{{"name", "kmse-tool"}, {"version", KMSE_VERSION}}}};
}

QJsonValue TLspServer::Shutdown(const QJsonObject&)
{
  FShutDown = true;
  // Pending diagnostics are dropped, so nothing is published after shutdown.
  FPending.clear();
  return QJsonValue::Null;
}

void TLspServer::Exit(const QJsonObject&) { FExited = true; }

TLspDocument& TLspServer::Document(const QJsonObject& params)
{
  // An unknown uri raises Invalid Params; from a notification it ends up as a logged warning.
  const QString uri = params.value("textDocument").toObject().value("uri").toString();
  const auto it = FDocuments.find(uri);
  if (it == FDocuments.end())
    throw ERpcError{rcInvalidParams, QStringLiteral("unknown document %1").arg(uri)};
  return it->second;
}

void TLspServer::DidOpen(const QJsonObject& params)
{
  const QJsonObject item = params.value("textDocument").toObject();
  const QString uri = item.value("uri").toString();
  if (uri.isEmpty())
    throw ERpcError{rcInvalidParams, QStringLiteral("didOpen without a document")};
  // Reopening a uri replaces its document and version.
  FDocuments[uri] = TLspDocument(item.value("text").toString(), item.value("version").toInt());
  Schedule(uri);
}

void TLspServer::DidChange(const QJsonObject& params)
{
  TLspDocument& document = Document(params);
  const int version = params.value("textDocument").toObject().value("version").toInt();
  // Changes apply in order, each to the text left by the one before; one without a range replaces
  // the whole text, and all take the same version.
  for (const QJsonValue& change : params.value("contentChanges").toArray()) {
    const QJsonObject c = change.toObject();
    if (!c.contains("range"))
      document.SetText(c.value("text").toString(), version);
    else {
      const QJsonObject range = c.value("range").toObject();
      document.Replace(ReadPosition(range.value("start")), ReadPosition(range.value("end")), c.value("text").toString(), version);
    }
  }
  Schedule(params.value("textDocument").toObject().value("uri").toString());
}

void TLspServer::DidSave(const QJsonObject& params)
{
  // Called only to reject an unknown uri.
  Document(params);
  const QString uri = params.value("textDocument").toObject().value("uri").toString();
  // Saving publishes at once and cancels the pending check.
  FPending.erase(uri);
  Publish(uri);
}

void TLspServer::DidClose(const QJsonObject& params)
{
  Document(params);
  const QString uri = params.value("textDocument").toObject().value("uri").toString();
  FDocuments.erase(uri);
  FPending.erase(uri);
  // An empty list clears the client's diagnostics for the closed document.
  Notify(QStringLiteral("textDocument/publishDiagnostics"), {{"uri", uri}, {"diagnostics", QJsonArray()}});
}

void TLspServer::DidChangeConfiguration(const QJsonObject& params)
{
  ApplySettings(params.value("settings").toObject());
  // Every open document is checked again, since lint kinds or code page may have changed.
  for (const auto& [uri, document] : FDocuments)
    Schedule(uri);
}

// Settings come as {"kmse": {"libs": DIR, "codepage": N, "lint": "KIND,..."}} or without the
// "kmse" level; "lint" names the lint kinds to run ("" none).
void TLspServer::ApplySettings(const QJsonObject& settings)
{
  // Settings may be wrapped in a "kmse" object or given directly.
  const QJsonObject s = settings.contains("kmse") ? settings.value("kmse").toObject() : settings;
  if (s.contains("lint")) {
    // A present "lint" resets the set: "" disables lint, "a, b" is split on commas and trimmed,
    // and unknown names are logged and skipped.
    FLintKinds = 0;
    for (const QString& name : s.value("lint").toString().split(u',', Qt::SkipEmptyParts)) {
      if (const std::optional<TLuaLintKind> kind = LuaLintKindFromName(name.trimmed()))
        FLintKinds |= 1u << *kind;
      else
        Log(ltWarning, QStringLiteral("unknown lint kind %1").arg(name));
    }
  }
  if (s.contains("codepage")) {
    const int codePage = s.value("codepage").toInt();
    // An unsupported code page keeps the current one and logs a warning.
    if (IsSupportedCodePage(codePage))
      FOptions.CodePage = codePage;
    else
      Log(ltWarning, QStringLiteral("code page %1 is not supported; keeping %2").arg(s.value("codepage").toVariant().toString()).arg(FOptions.CodePage));
  }
  // Libraries reload only when the folder actually changes.
  if (s.contains("libs") && s.value("libs").toString() != FOptions.LibsFolder) {
    FOptions.LibsFolder = s.value("libs").toString();
    LoadLibraries();
  }
}

void TLspServer::LoadLibraries()
{
  // Each load starts from a fresh library set and drops the lint names built from the old one; an
  // empty folder leaves the set empty.
  FLibs = std::make_unique<TExtLuaLibs>();
  FLintNames.reset();
  if (FOptions.LibsFolder.isEmpty())
    return;
  // A trailing slash is added when missing: "libs" becomes "libs/".
  FLibs->SetFolder(FOptions.LibsFolder.endsWith(u'/') ? FOptions.LibsFolder : FOptions.LibsFolder + u'/');
  try {
    // A load error is logged and the server carries on with whatever the set holds.
    FLibs->Reload(true);
  } catch (const EKmseError& e) {
    Log(ltError, e.Message());
  }
}

TExtLuaLibs& TLspServer::Libraries()
{
  // Created on first use; after that Reload(false) runs before every use when a folder is set.
  if (!FLibs)
    LoadLibraries();
  else if (!FOptions.LibsFolder.isEmpty()) {
    try {
      FLibs->Reload(false);
    } catch (const EKmseError& e) {
      Log(ltError, e.Message());
    }
  }
  return *FLibs;
}

QJsonValue TLspServer::DocumentSymbol(const QJsonObject& params) { return DocumentSymbols(Document(params)); }

QJsonValue TLspServer::Definition(const QJsonObject& params)
{
  return LspDefinition(Document(params), Uri(params), ReadPosition(params.value("position")));
}

QJsonValue TLspServer::References(const QJsonObject& params)
{
  // includeDeclaration defaults to true when absent.
  const bool declarations = params.value("context").toObject().value("includeDeclaration").toBool(true);
  return LspReferences(Document(params), Uri(params), ReadPosition(params.value("position")), declarations);
}

QJsonValue TLspServer::DocumentHighlight(const QJsonObject& params)
{
  return LspHighlights(Document(params), ReadPosition(params.value("position")));
}

QJsonValue TLspServer::PrepareRename(const QJsonObject& params)
{
  return LspPrepareRename(Document(params), ReadPosition(params.value("position")));
}

QJsonValue TLspServer::Rename(const QJsonObject& params)
{
  QString why;
  const QJsonObject edit = LspRename(Document(params), Uri(params), ReadPosition(params.value("position")),
                                     params.value("newName").toString(), &why);
  // An empty edit is returned to the client as Invalid Params carrying why.
  if (edit.isEmpty())
    throw ERpcError{rcInvalidParams, why};
  return edit;
}

QJsonValue TLspServer::FoldingRange(const QJsonObject& params) { return LspFoldingRanges(Document(params)); }

QJsonValue TLspServer::Hover(const QJsonObject& params)
{
  const TLspDocument& document = Document(params);
  // The script's own names come first; the libraries are searched only when that gives nothing.
  const QString own = LspScriptHover(document, ReadPosition(params.value("position")));
  if (!own.isEmpty())
    return QJsonObject{{"contents", QJsonObject{{"kind", "markdown"}, {"value", own}}}};
  const qsizetype offset = document.OffsetOf(ReadPosition(params.value("position")));
  const QString name = NameAt(document.Text(), offset);
  const TXLibRootTableItem* item = FindLibraryItem(Libraries(), name);
  if (!item)
    return QJsonValue::Null;
  return QJsonObject{{"contents", QJsonObject{{"kind", "markdown"}, {"value", ItemHoverMarkdown(*item)}}}};
}

QJsonValue TLspServer::Completion(const QJsonObject& params)
{
  return LspCompletion(Document(params), ReadPosition(params.value("position")), Libraries(), FSnippets);
}

QJsonValue TLspServer::SignatureHelp(const QJsonObject& params)
{
  return LspSignatureHelp(Document(params), ReadPosition(params.value("position")), Libraries());
}

const TLuaLintNames& TLspServer::LintNames()
{
  TExtLuaLibs& libs = Libraries();
  // Rebuilt when the library set's LoadCount differs from the one the names were built from.
  if (!FLintNames || FLintLoad != libs.LoadCount()) {
    FLintNames = std::make_unique<TLuaLintNames>(libs);
    FLintLoad = libs.LoadCount();
  }
  return *FLintNames;
}

// A later change moves the due time: with a 300 ms delay, a change at 1000 is due at 1300, and
// another at 1200 moves it to 1500.
void TLspServer::Schedule(const QString& uri) { FPending[uri] = FNow + FOptions.DiagnosticsDelayMs; }

qint64 TLspServer::NextDeadline() const
{
  // -1 when nothing is pending.
  qint64 next = -1;
  for (const auto& [uri, due] : FPending)
    if (next < 0 || due < next)
      next = due;
  return next;
}

void TLspServer::PublishDue(qint64 now)
{
  for (auto it = FPending.begin(); it != FPending.end();) {
    // Entries due later than now stay; one due exactly now is published.
    if (it->second > now) {
      ++it;
      continue;
    }
    // The uri is copied before erase removes the entry that holds it.
    const QString uri = it->first;
    it = FPending.erase(it);
    Publish(uri);
  }
}

void TLspServer::Publish(const QString& uri)
{
  const auto it = FDocuments.find(uri);
  // A document closed since it was scheduled is skipped.
  if (it == FDocuments.end())
    return;
  const TLspDocument& document = it->second;
  QJsonArray diagnostics;
  // An oversized document is logged and gets an empty list, which clears its older diagnostics.
  if (document.Text().size() > FOptions.MaxCheckedChars)
    Log(ltWarning, QStringLiteral("%1 is too large to check (%2 characters)").arg(uri).arg(document.Text().size()));
  else {
    diagnostics = ScriptDiagnostics(document, FOptions.CodePage);
    // Lint results are appended after the script diagnostics, only when some kind is enabled.
    if (FLintKinds != 0)
      for (const QJsonValue& d : LspLintDiagnostics(document, LintNames(), FLintKinds))
        diagnostics.append(d);
  }
  // The version lets the client match the diagnostics to the text they were computed from.
  Notify(QStringLiteral("textDocument/publishDiagnostics"),
         {{"uri", uri}, {"version", document.Version()}, {"diagnostics", diagnostics}});
}
