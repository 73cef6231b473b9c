#pragma once
#include "core/lsp/ULspDocument.h"

#include <QJsonArray>

// The script check as protocol diagnostics: the Lua 4.0 error (severity Error, source "lua4")
// or the Lua 5.1 incompatibility (Warning, "lua5"), with the checker's message. The range
// covers the token the message names: for Lua 4.0 where the compile stopped, else its last
// occurrence on the checker's line; without a token, that whole line. The script goes to the
// engines in the code page.
QJsonArray ScriptDiagnostics(const TLspDocument& document, int codePage);

QJsonObject LspRange(const TLspDocument& document, qsizetype from, qsizetype to);
