/*
 * Exercises the LSP server and its helpers: diagnostics, markup conversion, NameAt, completion,
 * folding, symbols and lint. RServerRun builds a server whose send callback parses each outgoing
 * body back into JSON and stores it in Sent. The tests pass a caller-chosen time to Handle and
 * call PublishDue and NextDeadline themselves, so no timer runs. Take returns the params of the
 * stored messages with one method and then drops every stored message.
 */
#include "core/base/ULegacyCodec.h"
#include "core/libs/UExtLuaLibs.h"
#include "core/libs/UXLibFileParser.h"
#include "core/lsp/ULspCompletion.h"
#include "core/lsp/ULspDiagnostics.h"
#include "core/lsp/ULspHover.h"
#include "core/lsp/ULspNavigation.h"
#include "core/lsp/ULspSymbols.h"
#include "core/lsp/ULspServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct RServerRun {
  // Declared before Server, so Sent is built before the callback that fills it can be called.
  std::vector<QJsonObject> Sent;
  TLspServer Server;
  explicit RServerRun(TLspServer::ROptions options = {})
    : Server([this](const QByteArray& body) { Sent.push_back(QJsonDocument::fromJson(body).object()); }, options)
  {
  }
  // Serialises the message and hands the bytes to Handle, with now as the current time.
  void Send(const QJsonObject& message, qint64 now = 0) { Server.Handle(QJsonDocument(message).toJson(), now); }
  void Notify(const QString& method, const QJsonObject& params, qint64 now = 0)
  {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}, now);
  }
  // Clears all of Sent, messages of other methods included, so each Take sees only what came after
  // the one before.
  std::vector<QJsonObject> Take(const QString& method)
  {
    std::vector<QJsonObject> found;
    for (const QJsonObject& m : Sent)
      if (m.value("method").toString() == method)
        found.push_back(m.value("params").toObject());
    Sent.clear();
    return found;
  }
};

const QString Uri = QStringLiteral("file:///s.lua");

// A didChange whose one change has no range, which replaces the whole text.
QJsonObject FullChange(int version, const QString& text)
{
  // Each case's expected string is zero-based line and UTF-16 column from start to end, then the
  // source, lua4 or lua5, that reported it. A text that both accept gives an empty string.
  return {{"textDocument", QJsonObject{{"uri", Uri}, {"version", version}}},
          {"contentChanges", QJsonArray{QJsonObject{{"text", text}}}}};
}

// "line:start-end source" of each diagnostic
QStringList Described(const QJsonArray& diagnostics)
{
  QStringList out;
  for (const QJsonValue& v : diagnostics) {
    const QJsonObject d = v.toObject();
    const QJsonObject start = d["range"].toObject()["start"].toObject();
    const QJsonObject end = d["range"].toObject()["end"].toObject();
    out << QStringLiteral("%1:%2-%3:%4 %5").arg(start["line"].toInt()).arg(start["character"].toInt())
             .arg(end["line"].toInt()).arg(end["character"].toInt()).arg(d["source"].toString());
  }
  return out;
}

} // namespace

TEST(LspServer, DiagnosticRangesCoverTheNamedTokenOnTheCheckersLine)
{
  struct RCase {
    QString Text;
    QString Expected;
  };
  const RCase cases[] = {
    {QStringLiteral("x = 'привет'\r\ny = = 2\r\n"), QStringLiteral("1:4-1:5 lua4")},
    {QStringLiteral("x = 'ж' y = = 2 z = 3"), QStringLiteral("0:12-0:13 lua4")},   // where the compile stopped
    {QStringLiteral("a = 1\rb = = 2\nc = = 3"), QStringLiteral("1:4-1:5 lua4")},   // CR alone is no line for Lua 4.0
    {QStringLiteral("function f()\r\n  x = 1\r\n"), QStringLiteral("2:0-2:0 lua4")}, // `end' expected at <eof>
    {QStringLiteral("function f()\n  local a = 1\n  return function() return %a end\nend\n"),
     QStringLiteral("2:27-2:28 lua5")},                                                 // near '%'
    {QStringLiteral("x = 1\n\ry = 2\nfunction f() return %g end\n"), QStringLiteral("3:20-3:21 lua5")}, // LF CR: two lines
    {QStringLiteral("x = 1\n"), QString()},
  };
  // Each case is checked with code page 1251.
  for (const RCase& c : cases) {
    const QStringList found = Described(ScriptDiagnostics(TLspDocument(c.Text, 1), 1251));
    EXPECT_EQ(found.join(u'|'), c.Expected) << c.Text.toStdString();
  }
}

TEST(LspServer, BurstsOfChangesAreCheckedOnceAfterAQuietMoment)
{
  RServerRun run;
  run.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject()}});
  run.Notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 1}, {"text", "x = = 1"}}}}, 0);
  // Each change moves the check to ten units after it: the last change at 8 makes the deadline 18.
  run.Notify("textDocument/didChange", FullChange(2, "x = 1"), 5);
  run.Notify("textDocument/didChange", FullChange(3, "x = = 3"), 8);
  EXPECT_EQ(run.Server.NextDeadline(), 18);
  // Drops the initialize reply and anything else sent so far, so only publishing after this point
  // is counted.
  run.Sent.clear();
  run.Server.PublishDue(17);
  EXPECT_TRUE(run.Take("textDocument/publishDiagnostics").empty());
  run.Server.PublishDue(18);
  const auto published = run.Take("textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  // Only the newest text, version 3, is checked, and no deadline is left afterwards.
  EXPECT_EQ(published[0]["version"].toInt(), 3);
  EXPECT_EQ(published[0]["diagnostics"].toArray().size(), 1);
  EXPECT_EQ(run.Server.NextDeadline(), -1);

  // Closing publishes an empty list, which clears the document's diagnostics in the client.
  run.Notify("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", Uri}}}}, 30);
  const auto cleared = run.Take("textDocument/publishDiagnostics");
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_TRUE(cleared[0]["diagnostics"].toArray().isEmpty());
}

// The server's own code page decides what bytes the engines get; the process's default stays.
TEST(LspServer, ConfigurationSetsTheCodePageAndRechecks)
{
  // Kept to show that the server's code page never changes the process's default.
  const int processDefault = LegacyCodePage();
  auto published = [](RServerRun& run, qint64 now) {
    run.Server.PublishDue(now);
    const auto sent = run.Take("textDocument/publishDiagnostics");
    return sent.empty() ? QString() : sent.back()["diagnostics"].toArray()[0].toObject()["message"].toString();
  };
  // the euro sign has a byte in 1251, none in 866, where it reaches the engine as '?'
  const QString text = QStringLiteral("x = 1\n€ = 1");
  const QString in1251 = QStringLiteral("<statement> expected;  last token read: `€' ");
  const QString in866 = QStringLiteral("<statement> expected;  last token read: `?' ");
  RServerRun run;
  RServerRun other;
  // This server's code page comes from initializationOptions; the other one sends none and gets
  // the 1251 message.
  run.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
            {"params", QJsonObject{{"initializationOptions", QJsonObject{{"codepage", 866}}}}}});
  other.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject()}});
  for (RServerRun* r : {&run, &other})
    r->Notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 1}, {"text", text}}}});
  EXPECT_EQ(published(run, 100), in866);
  EXPECT_EQ(published(other, 100), in1251);
  // 12345 is refused with one log message, and the earlier 866 stays in force.
  run.Notify("workspace/didChangeConfiguration", {{"settings", QJsonObject{{"kmse", QJsonObject{{"codepage", 12345}}}}}}, 200);
  EXPECT_EQ(run.Take("window/logMessage").size(), 1u); // the refused code page
  EXPECT_EQ(published(run, 300), in866);
  run.Notify("workspace/didChangeConfiguration", {{"settings", QJsonObject{{"kmse", QJsonObject{{"codepage", 1251}}}}}}, 300);
  // A valid change schedules a recheck at the time of the change plus 10, so 300 gives 310.
  EXPECT_EQ(run.Server.NextDeadline(), 310); // open documents are checked again
  EXPECT_EQ(published(run, 310), in1251);
  EXPECT_EQ(LegacyCodePage(), processDefault);
}

// Lua 5.1's text starts with the blank after its line number; a diagnostic's message does not.
TEST(LspServer, Lua5MessagesLoseTheirLeadingBlank)
{
  const QJsonArray diagnostics = ScriptDiagnostics(TLspDocument(QStringLiteral("function f() return %g end"), 1), 1251);
  ASSERT_EQ(diagnostics.size(), 1);
  EXPECT_EQ(diagnostics[0].toObject()["message"].toString(), QStringLiteral("unexpected symbol near '%'"));
}

TEST(LspServer, MarkupBecomesMarkdown)
{
  struct RCase {
    QString Markup;
    QString Markdown;
  };
  const RCase cases[] = {
    {QStringLiteral("\\color{clBlue}function\\color{clBlack}   \\column{}\\style{+B}Foo\\style{-B}(a,b)"),
     QStringLiteral("function    **Foo**(a,b)")},
    {QStringLiteral("(a \\style{~B}, b\\style{~B} , c)"), QStringLiteral("(a **, b** , c)")},
    {QStringLiteral("\\style{+I}my_name\\style{-I}   "), QStringLiteral("*my\\_name*   ")},
    {QStringLiteral("\\style{+B}open"), QStringLiteral("**open**")}, // closed at the end
    {QStringLiteral("a\\b{c}"), QStringLiteral("a\\\\b{c}")},         // not markup: kept, escaped
  };
  for (const RCase& c : cases)
    EXPECT_EQ(MarkupToMarkdown(c.Markup), c.Markdown) << c.Markup.toStdString();
}

TEST(LspServer, NameAtTakesTheSegmentsUpToTheCaretsOne)
{
  // Offset 12 lies inside "sub", so both segments up to it are taken, while offset 6 inside
  // "string" stops there. Offset 17 is a blank after the bracket and gives nothing, and 26 is the
  // end of the text.
  const QString text = QStringLiteral("x = string.sub(a) .. мир.ж");
  EXPECT_EQ(NameAt(text, 12), "string.sub");
  EXPECT_EQ(NameAt(text, 6), "string");
  EXPECT_EQ(NameAt(text, 17), "");
  EXPECT_EQ(NameAt(text, 26), "мир.ж");
}

TEST(LspServer, CompletionEditsSuitTheClient)
{
  TXLibFileParser parser;
  // Move has one parameter and Stop none, which decides whether a snippet puts the caret between
  // the brackets.
  parser.Load("<xlib name=\"t\"><function name=\"Move\"><param name=\"x\"/></function>"
              "<function name=\"Stop\"/></xlib>", QStringLiteral("t"));
  TLuaLibs libs;
  libs.Add(&parser);
  struct RCase {
    QString Text;
    RLspPosition Caret;
    bool Snippets;
    QString Label, NewText;
    int From; // start column of the edit
  };
  // The edit starts at the start of the word before the caret, on the caret's line. A caret at the
  // start of a line has an empty word, so every name is offered.
  const RCase cases[] = {
    {QStringLiteral("Mo"), {0, 2}, true, QStringLiteral("Move"), QStringLiteral("Move($0)"), 0}, // caret between the brackets
    {QStringLiteral("Mo"), {0, 2}, false, QStringLiteral("Move"), QStringLiteral("Move()"), 0},
    {QStringLiteral("x = 1\r\nSt"), {1, 2}, true, QStringLiteral("Stop"), QStringLiteral("Stop()"), 0}, // no parameters
    {QStringLiteral("Stop()"), {0, 0}, false, QStringLiteral("Move"), QStringLiteral("Move()"), 0},       // caret at the start
  };
  for (const RCase& c : cases) {
    const QJsonArray items = LspCompletion(TLspDocument(c.Text, 1), c.Caret, libs, c.Snippets).toObject()["items"].toArray();
    const auto found = std::find_if(items.begin(), items.end(), [&](const QJsonValue& v) { return v.toObject()["label"] == c.Label; });
    ASSERT_NE(found, items.end()) << c.Text.toStdString();
    const QJsonObject edit = found->toObject()["textEdit"].toObject();
    EXPECT_EQ(edit["newText"].toString(), c.NewText) << c.Text.toStdString();
    EXPECT_EQ(edit["range"].toObject()["start"].toObject()["character"].toInt(), c.From) << c.Text.toStdString();
    EXPECT_EQ(edit["range"].toObject()["start"].toObject()["line"].toInt(), c.Caret.Line) << c.Text.toStdString();
  }
}

TEST(LspServer, LongCompletionListsAreCutUntilTheWordNarrowsThem)
{
  QString text;
  for (int i = 0; i < 300; ++i)
    text += QStringLiteral("function F%1() end\n").arg(i);
  const TLuaLibs libs;
  TLspDocument document(text + QStringLiteral("F"), 1);
  QJsonObject list = LspCompletion(document, {300, 1}, libs, false).toObject();
  // The list is cut at 200 and marked incomplete, so the client asks again as the word grows.
  EXPECT_EQ(list["items"].toArray().size(), 200);
  EXPECT_TRUE(list["isIncomplete"].toBool());
  document.SetText(text + QStringLiteral("F29"), 2);
  list = LspCompletion(document, {300, 3}, libs, false).toObject();
  EXPECT_EQ(list["items"].toArray().size(), 11); // F29, F290 to F299
  EXPECT_FALSE(list["isIncomplete"].toBool());
}

// Functions and blocks fold to the line before their closing word; long comments and strings
// that span lines fold whole. Whatever ends the lines.
TEST(LspServer, FoldingRangesFollowTheParse)
{
  const QString text = QStringLiteral(
      "function f(a)\n"          // 0
      "  if a then\n"            // 1
      "    a = 2\n"              // 2
      "  else\n"                 // 3
      "    for i = 1, 2 do\n"    // 4
      "      a = i\n"            // 5
      "    end\n"                // 6
      "  end\n"                  // 7
      "end\n"                    // 8
      "--[[ a\n"                 // 9
      "comment ]]\n"             // 10
      "s = [[one\n"              // 11
      "two]]\n"                  // 12
      "while s do s = nil end\n"); // 13: on one line, no fold
  for (const QString& lineEnd : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
    QStringList found;
    // The same text is checked with LF, CR LF and CR line ends, and the ranges must not change;
    // only the long comment carries a kind.
    for (const QJsonValue& v : LspFoldingRanges(TLspDocument(QString(text).replace(u'\n', lineEnd), 1))) {
      const QJsonObject r = v.toObject();
      found << QStringLiteral("%1-%2%3").arg(r["startLine"].toInt()).arg(r["endLine"].toInt()).arg(r.contains("kind") ? " comment" : "");
    }
    EXPECT_EQ(found, (QStringList{"0-7", "1-2", "3-6", "4-5", "9-10 comment", "11-12"})) << lineEnd.size();
  }
}

// A definition's symbol spans it to its `end` with its name selected; one the parse did not
// close spans its header line.
TEST(LspServer, SymbolsSpanTheirFunctions)
{
  const TLspDocument document(QStringLiteral("x = function(a)\n  return a\nend\nfunction t:m() end\nfunction g(\n"), 1);
  QStringList found;
  for (const QJsonValue& v : DocumentSymbols(document)) {
    const QJsonObject s = v.toObject();
    const auto at = [&s](const char* range, const char* end) {
      const QJsonObject p = s[range].toObject()[end].toObject();
      return QStringLiteral("%1:%2").arg(p["line"].toInt()).arg(p["character"].toInt());
    };
    found << QStringLiteral("%1 %2-%3 %4-%5").arg(s["name"].toString(), at("range", "start"), at("range", "end"),
                                                  at("selectionRange", "start"), at("selectionRange", "end"));
  }
  EXPECT_EQ(found, (QStringList{"x 0:4-2:3 0:0-0:1", "t:m 3:0-3:18 3:9-3:12", "g 4:0-4:11 4:9-4:10"}));
}

// The lint's warnings join the engines' diagnostics; the "lint" setting picks the kinds.
TEST(LspServer, LintDiagnosticsFollowTheSetting)
{
  RServerRun run;
  run.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject()}});
  const QString text = "local unused = 1\nx = y\n";
  // Sets the configuration first, then opens the document again, so each call checks the same text
  // under the new setting.
  const auto lint = [&](const QJsonObject& settings) {
    run.Notify("workspace/didChangeConfiguration", {{"settings", settings}});
    run.Notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 1}, {"text", text}}}});
    // 1000 lies well past any deadline the open set, so the check is surely due.
    run.Server.PublishDue(1000);
    QStringList found;
    for (const QJsonObject& p : run.Take("textDocument/publishDiagnostics"))
      for (const QJsonValue& d : p["diagnostics"].toArray())
        found << d["source"].toString() + " " + d["code"].toString() + " " + d["message"].toString();
    return found;
  };
  // With no setting both kinds are reported, "undefined" keeps only its own kind, and an empty
  // string turns the lint off.
  EXPECT_EQ(lint({}), (QStringList{"lint unused unused local 'unused'", "lint undefined undefined global 'y'"}));
  EXPECT_EQ(lint({{"kmse", QJsonObject{{"lint", "undefined"}}}}), QStringList{"lint undefined undefined global 'y'"});
  EXPECT_TRUE(lint({{"kmse", QJsonObject{{"lint", ""}}}}).isEmpty());
}
