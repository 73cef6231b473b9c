#pragma once
#include "core/lsp/ULspDocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

class TLuaLintNames;

// The requests that read the document's analysis: where a name is defined and used, renaming
// it, what a script's own name is, and the foldable regions. Positions are the client's.

QJsonArray LspDefinition(const TLspDocument& document, const QString& uri, RLspPosition position);
QJsonArray LspReferences(const TLspDocument& document, const QString& uri, RLspPosition position, bool withDeclaration);
// DocumentHighlight: writes and declarations as Write, the rest as Read.
QJsonArray LspHighlights(const TLspDocument& document, RLspPosition position);
// The name's range and text, or null when there is nothing to rename there.
QJsonValue LspPrepareRename(const TLspDocument& document, RLspPosition position);
// A WorkspaceEdit; empty with the reason in why when the rename is refused.
QJsonObject LspRename(const TLspDocument& document, const QString& uri, RLspPosition position,
                      const QString& newName, QString* why);
// Markdown about a local, or a global or field the script defines; empty for other names.
QString LspScriptHover(const TLspDocument& document, RLspPosition position);
// Functions and blocks (to the line before their `end`), long comments and strings.
QJsonArray LspFoldingRanges(const TLspDocument& document);
// The lint warnings as diagnostics (Warning, source "lint").
QJsonArray LspLintDiagnostics(const TLspDocument& document, const TLuaLintNames& names, unsigned kinds);
