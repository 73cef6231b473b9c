/*
 * Drives the tool's language server through TLspClient and checks the JSON-RPC answers to each
 * request an editor would send. Positions are zero-based LSP lines and characters, so the expected
 * numbers below index into the opened text's lines. One test runs real Neovim against the README's
 * setup snippet and is skipped when nvim is absent.
 */
#include "tools/ULspClient.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString Uri = QStringLiteral("file:///maps/Sample/script.lua");

// One library function with three described parameters, which feeds hover, completion and
// signature help.
const QByteArray StringLib =
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<xlib name=\"Strings\">\n"
  "  <function name=\"string.sub\" short_description=\"Part of a string\">Copies a part."
  "<param name=\"s\" short_description=\"the string\"/><param name=\"i\" short_description=\"first index\"/>"
  "<param name=\"j\" short_description=\"last index\"/></function>\n"
  "</xlib>\n";

void WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Helpers reading a diagnostic's range; a missing key reads as 0.
QJsonObject Range(const QJsonObject& diagnostic) { return diagnostic.value("range").toObject(); }
int StartLine(const QJsonObject& d) { return Range(d).value("start").toObject().value("line").toInt(); }
int StartCharacter(const QJsonObject& d) { return Range(d).value("start").toObject().value("character").toInt(); }
int EndCharacter(const QJsonObject& d) { return Range(d).value("end").toObject().value("character").toInt(); }

} // namespace

TEST(CmdLsp, SessionChecksOutlinesHoversCompletesAndShutsDown)
{
  QTemporaryDir libs;
  WriteFile(libs.filePath("strings.xlib"), StringLib);
  // --libs makes the server load StringLib.
  TLspClient client({"--libs", libs.path()});
  const QJsonObject init = client.Call("initialize", {{"processId", QJsonValue::Null}, {"capabilities", QJsonObject()}}).toObject();
  const QJsonObject capabilities = init.value("capabilities").toObject();
  EXPECT_EQ(capabilities.value("textDocumentSync").toObject().value("change").toInt(), 2); // incremental
  EXPECT_TRUE(capabilities.value("documentSymbolProvider").toBool());
  client.Notify("initialized");

  client.Open(Uri, "function Greet(name, times)\r\n  local s = string.sub(name, 1, 2)\r\n  x = = 1\r\nend\r\n");
  QJsonArray diagnostics = client.Diagnostics(Uri);
  ASSERT_EQ(diagnostics.size(), 1);
  const QJsonObject error = diagnostics[0].toObject();
  EXPECT_EQ(error.value("source").toString(), "lua4");
  EXPECT_EQ(error.value("severity").toInt(), 1);
  EXPECT_EQ(error.value("message").toString(), "<expression> expected;  last token read: `=' ");
  EXPECT_EQ(StartLine(error), 2);
  EXPECT_EQ(StartCharacter(error), 6); // the second '=', where the engine stopped
  EXPECT_EQ(EndCharacter(error), 7);

  client.Change(Uri, 2, 2, 6, 2, 8, ""); // "  x = 1"
  diagnostics = client.Diagnostics(Uri); // what is left is the lint's
  ASSERT_EQ(diagnostics.size(), 1);
  EXPECT_EQ(diagnostics[0].toObject().value("source").toString(), "lint");
  EXPECT_EQ(diagnostics[0].toObject().value("message").toString(), "unused local 's'");
  EXPECT_EQ(StartLine(diagnostics[0].toObject()), 1);
  // Character 8 is 's' in "  local s"; the unused parameter 'times' is not reported, since only
  // one diagnostic is expected.
  EXPECT_EQ(StartCharacter(diagnostics[0].toObject()), 8);

  const QJsonArray symbols = client.Call("textDocument/documentSymbol", {{"textDocument", QJsonObject{{"uri", Uri}}}}).toArray();
  ASSERT_EQ(symbols.size(), 1);
  EXPECT_EQ(symbols[0].toObject().value("name").toString(), "Greet");
  EXPECT_EQ(symbols[0].toObject().value("detail").toString(), "(name, times)");

  const QJsonObject position{{"line", 1}, {"character", 20}}; // on "sub"
  const QString hover = client.Call("textDocument/hover", {{"textDocument", QJsonObject{{"uri", Uri}}}, {"position", position}})
                          .toObject().value("contents").toObject().value("value").toString();
  // The hover begins with the bold name and parameter list and lists each parameter's short
  // description.
  EXPECT_TRUE(hover.startsWith("**string.sub**(s, i, j)")) << hover.toStdString();
  EXPECT_TRUE(hover.contains("*i*: first index")) << hover.toStdString();

  const auto at = [&](int line, int character) {
    return QJsonObject{{"textDocument", QJsonObject{{"uri", Uri}}}, {"position", QJsonObject{{"line", line}, {"character", character}}}};
  };
  // after "string." and after "string.su": the table's function, replacing what follows the dot
  for (int character : {19, 21}) {
    // Character 19 is just after the dot and 21 just after "su"; the edit always starts at 19 and
    // ends at the cursor, so it replaces the typed prefix.
    const QJsonArray items = client.Call("textDocument/completion", at(1, character)).toObject().value("items").toArray();
    const auto sub = std::find_if(items.begin(), items.end(), [](const QJsonValue& v) { return v.toObject().value("label") == "sub"; });
    ASSERT_NE(sub, items.end()) << character;
    const QJsonObject edit = sub->toObject().value("textEdit").toObject();
    EXPECT_EQ(edit.value("newText").toString(), "sub()");
    EXPECT_EQ(edit.value("range").toObject().value("start").toObject().value("character").toInt(), 19);
    EXPECT_EQ(edit.value("range").toObject().value("end").toObject().value("character").toInt(), character);
  }

  // Character 29 is the first argument after "name, "; activeParameter 1 is the second parameter,
  // i.
  const QJsonObject help = client.Call("textDocument/signatureHelp", at(1, 29)).toObject(); // before "1"
  ASSERT_EQ(help.value("signatures").toArray().size(), 1);
  const QJsonObject signature = help.value("signatures").toArray()[0].toObject();
  EXPECT_EQ(signature.value("label").toString(), "string.sub(s, i, j)");
  EXPECT_EQ(help.value("activeParameter").toInt(), 1);
  // Parameter labels are offsets into the signature label: [14, 15) is "i" in "string.sub(s, i,
  // j)".
  EXPECT_EQ(signature.value("parameters").toArray()[1].toObject().value("label").toArray(), (QJsonArray{14, 15}));
  EXPECT_TRUE(client.Call("textDocument/signatureHelp", at(2, 4)).isNull()); // in no call

  // A proper shutdown is answered with null, and exit then ends the process with status 0.
  EXPECT_TRUE(client.Response(client.Request("shutdown")).value("result").isNull());
  client.Notify("exit");
  ASSERT_TRUE(client.Process().waitForFinished(5000));
  EXPECT_EQ(client.Process().exitCode(), 0);
}

TEST(CmdLsp, BadInputIsAnsweredAndClosedInputEndsTheServer)
{
  TLspClient client;
  // Reads the error code from the answer to the given request id; -32002 is the LSP code for a
  // server not yet initialized.
  const auto errorCode = [&](int id) { return client.Response(id).value("error").toObject().value("code").toInt(); };
  EXPECT_EQ(errorCode(client.Request("textDocument/documentSymbol")), -32002); // before initialize
  client.Initialize();

  // A frame whose JSON is cut off: the parse error (-32700) comes back with a null id, since no id
  // could be read.
  client.SendRaw(LspFrame("{\"jsonrpc\": \"2.0\", \"id\": 7, \"method\""));
  const QJsonObject parseError = client.Await([](const QJsonObject& m) { return m.value("id").isNull() && m.contains("error"); });
  EXPECT_EQ(parseError.value("error").toObject().value("code").toInt(), -32700);

  // Standard JSON-RPC codes: -32601 for an unknown method, -32602 for parameters naming a document
  // that was never opened.
  EXPECT_EQ(errorCode(client.Request("workspace/symbol")), -32601);
  const QJsonObject unknownDocument{{"textDocument", QJsonObject{{"uri", "file:///nowhere.lua"}}}};
  EXPECT_EQ(errorCode(client.Request("textDocument/documentSymbol", unknownDocument)), -32602);

  client.SendRaw("Content-Type: text/plain\r\n\r\n{}"); // no length: skipped, reported
  EXPECT_FALSE(client.Notification("window/logMessage").isEmpty());
  // A notification gets no answer, so the server reports the unknown document in a log message
  // instead.
  client.Notify("textDocument/didChange", unknownDocument);
  EXPECT_TRUE(client.Notification("window/logMessage").value("params").toObject().value("message").toString().contains("nowhere.lua"));
  EXPECT_EQ(errorCode(client.Request("textDocument/hover", unknownDocument)), -32602); // still answering

  // A declared length over the server's limit is logged rather than read.
  client.SendRaw("Content-Length: 99999999999\r\n\r\n{");
  EXPECT_TRUE(client.Notification("window/logMessage").value("params").toObject().value("message").toString().contains("limit"));
  client.Process().closeWriteChannel();
  ASSERT_TRUE(client.Process().waitForFinished(5000)); // input closed without shutdown
  // Status 1 here, against the 0 after shutdown and exit in the session test.
  EXPECT_EQ(client.Process().exitCode(), 1);
}

namespace {

// The README's Neovim snippet for this Neovim: the one with vim.lsp.start from 0.8 on.
QString ReadmeNeovimSnippet(bool hasLspStart)
{
  QFile readme(QStringLiteral(KMSE_SOURCE_DIR "/README.md"));
  readme.open(QIODevice::ReadOnly);
  const QString text = QString::fromUtf8(readme.readAll());
  const QString wanted = hasLspStart ? QStringLiteral("vim.lsp.start(") : QStringLiteral("vim.lsp.start_client(");
  // Scans each lua code fence; the 7 skipped characters are the opener with its newline. The block
  // runs to the next fence or, when none follows, to the end, as mid takes the negative length as
  // "the rest".
  for (qsizetype at = 0; (at = text.indexOf(QStringLiteral("```lua\n"), at)) >= 0;) {
    at += 7;
    const QString block = text.mid(at, text.indexOf(QStringLiteral("```"), at) - at);
    if (block.contains(wanted))
      return block;
  }
  // Empty when no block holds the wanted call, which the test asserts against.
  return {};
}

} // namespace

// Acceptance by a client nobody here wrote: Neovim's, headless, set up by the README's snippet.
TEST(CmdLsp, NeovimReceivesTheDiagnostics)
{
  const QString nvim = QStandardPaths::findExecutable(QStringLiteral("nvim"));
  if (nvim.isEmpty())
    GTEST_SKIP() << "nvim is not installed";
  QProcess version;
  version.start(nvim, {"--version"});
  version.waitForFinished(10000);
  // The minor number is the second dot-separated field: "NVIM v0.9.5" gives 9, so vim.lsp.start is
  // chosen from 8 on.
  const QString minor = QString::fromUtf8(version.readAllStandardOutput()).section(u'.', 1, 1);
  const QString snippet = ReadmeNeovimSnippet(minor.toInt() >= 8);
  ASSERT_FALSE(snippet.isEmpty());

  QTemporaryDir dir;
  WriteFile(dir.filePath("init.lua"), snippet.toUtf8());
  WriteFile(dir.filePath("script.lua"), "x = 'привет'\r\ny = = 2\r\n");
  // report.lua polls every 50 ms for up to 20 s until diagnostics arrive, writes one "line:col
  // source message" line per diagnostic to the file KMSE_NVIM_OUT names, then quits.
  WriteFile(dir.filePath("report.lua"),
            "vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 50)\n"
            "local lines = {}\n"
            "for _, d in ipairs(vim.diagnostic.get(0)) do\n"
            "  table.insert(lines, string.format('%d:%d %s %s', d.lnum, d.col, d.source or '', d.message))\n"
            "end\n"
            "vim.fn.writefile(lines, os.getenv('KMSE_NVIM_OUT'))\n"
            "vim.cmd('qa!')\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The tool's folder goes first on PATH so the snippet can start it by name; state and data go to
  // the temporary folder, not the user's.
  env.insert("PATH", QFileInfo(QStringLiteral(KMSE_TOOL)).absolutePath() + u':' + env.value("PATH"));
  env.insert("KMSE_NVIM_OUT", dir.filePath("diagnostics.txt"));
  env.insert("XDG_STATE_HOME", dir.filePath("state"));
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  QProcess editor;
  editor.setProcessEnvironment(env);
  editor.setWorkingDirectory(dir.path());
  // --clean skips user configuration; --cmd runs the snippet before script.lua is opened, and -c
  // runs the report afterwards.
  editor.start(nvim, {"--headless", "--clean", "--cmd", "luafile init.lua", "script.lua", "-c", "luafile report.lua"});
  ASSERT_TRUE(editor.waitForFinished(60000)) << editor.readAllStandardError().toStdString();
  QFile report(dir.filePath("diagnostics.txt"));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << editor.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(report.readAll()), "1:4 lua4 <expression> expected;  last token read: `=' \n");
}

// What the analysis answers, through a client as an editor would ask.
TEST(CmdLsp, DefinitionsReferencesRenameHoverAndFolding)
{
  TLspClient client;
  const QJsonObject init = client.Call("initialize", {{"processId", QJsonValue::Null}, {"capabilities", QJsonObject()}}).toObject();
  const QJsonObject capabilities = init.value("capabilities").toObject();
  // Each of these providers is advertised as a boolean; rename is an object whose prepareProvider
  // is true.
  for (const char* provider : {"definitionProvider", "referencesProvider", "documentHighlightProvider", "foldingRangeProvider"})
    EXPECT_TRUE(capabilities.value(provider).toBool()) << provider;
  EXPECT_TRUE(capabilities.value("renameProvider").toObject().value("prepareProvider").toBool());
  client.Notify("initialized");
  // 0: -- Adds the bonus.
  // 1: function Tab:Add(bonus)
  // 2:   local total = bonus + 1
  // 3:   return total
  // 4: end
  client.Open(Uri, "-- Adds the bonus.\r\nfunction Tab:Add(bonus)\r\n  local total = bonus + 1\r\n  return total\r\nend\r\n"
                   "Tab = {}\r\nprint(Tab:Add(2))\r\n");
  const auto at = [&](int line, int character) {
    return QJsonObject{{"textDocument", QJsonObject{{"uri", Uri}}}, {"position", QJsonObject{{"line", line}, {"character", character}}}};
  };
  // "line:start-end" of each range
  const auto ranges = [](const QJsonValue& result) {
    QStringList out;
    for (const QJsonValue& v : result.toArray()) {
      // Locations, highlights and edits nest their range; a bare range is used as it is.
      const QJsonObject r = v.toObject().contains("range") ? v.toObject().value("range").toObject() : v.toObject();
      out << QStringLiteral("%1:%2-%3").arg(r["start"].toObject()["line"].toInt()).arg(r["start"].toObject()["character"].toInt())
                 .arg(r["end"].toObject()["character"].toInt());
    }
    return out;
  };
  EXPECT_EQ(ranges(client.Call("textDocument/definition", at(3, 10))), QStringList{"2:8-13"});
  EXPECT_EQ(ranges(client.Call("textDocument/definition", at(6, 11))), QStringList{"1:13-16"}); // the method
  QJsonObject references = at(2, 16);
  references.insert("context", QJsonObject{{"includeDeclaration", true}});
  // From 'bonus' at 2:16 the references are the parameter in "function Tab:Add(bonus)" and this
  // use.
  EXPECT_EQ(ranges(client.Call("textDocument/references", references)), (QStringList{"1:17-22", "2:16-21"}));
  const QJsonArray highlights = client.Call("textDocument/documentHighlight", at(2, 9)).toArray();
  ASSERT_EQ(highlights.size(), 2);
  // Kinds follow LSP numbering: 3 is Write, 2 is Read.
  EXPECT_EQ(highlights[0].toObject().value("kind").toInt(), 3); // the declaration writes
  EXPECT_EQ(highlights[1].toObject().value("kind").toInt(), 2);

  EXPECT_EQ(client.Call("textDocument/prepareRename", at(2, 9)).toObject().value("placeholder").toString(), "total");
  EXPECT_TRUE(client.Call("textDocument/prepareRename", at(4, 1)).isNull()); // `end`
  QJsonObject rename = at(2, 9);
  rename.insert("newName", "sum");
  const QJsonArray edits = client.Call("textDocument/rename", rename).toObject().value("changes").toObject().value(Uri).toArray();
  // Only the two occurrences of 'total' change.
  EXPECT_EQ(ranges(edits), (QStringList{"2:8-13", "3:9-14"}));
  rename.insert("newName", "bonus");
  // Renaming to 'bonus', the parameter's name, is refused with -32602.
  const QJsonObject refused = client.Response(client.Request("textDocument/rename", rename));
  EXPECT_EQ(refused.value("error").toObject().value("code").toInt(), -32602);

  const QString hover = client.Call("textDocument/hover", at(6, 11)).toObject().value("contents").toObject().value("value").toString();
  // The hover shows the method with its implicit self and takes the comment line above it as
  // documentation.
  EXPECT_EQ(hover, "```lua\nfunction Tab:Add(self, bonus)\n```\n\nAdds the bonus.");

  const QJsonArray folds = client.Call("textDocument/foldingRange", {{"textDocument", QJsonObject{{"uri", Uri}}}}).toArray();
  ASSERT_EQ(folds.size(), 1);
  // The function folds from its header line to the line before its end.
  EXPECT_EQ(folds[0].toObject().value("startLine").toInt(), 1);
  EXPECT_EQ(folds[0].toObject().value("endLine").toInt(), 3);
  const QJsonObject symbol = client.Call("textDocument/documentSymbol", {{"textDocument", QJsonObject{{"uri", Uri}}}}).toArray()[0].toObject();
  EXPECT_EQ(symbol.value("name").toString(), "Tab:Add");
  EXPECT_EQ(ranges(QJsonArray{symbol.value("selectionRange")}), QStringList{"1:9-16"});
  EXPECT_EQ(symbol.value("range").toObject().value("end").toObject().value("line").toInt(), 4);
  EXPECT_EQ(symbol.value("range").toObject().value("end").toObject().value("character").toInt(), 3);
}
