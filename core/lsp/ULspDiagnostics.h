#pragma once
#include "core/lsp/ULspDocument.h"

#include <QJsonArray>

// The script check as protocol diagnostics: the Lua 4.0 error (severity Error, source "lua4")
// or the Lua 5.1 incompatibility (Warning, "lua5"), with the checker's message. The range
// covers the token the message names on the checker's line, else that whole line.
QJsonArray ScriptDiagnostics(const TLspDocument& document);

QJsonObject LspRange(const TLspDocument& document, qsizetype from, qsizetype to);
