#pragma once
#include "core/lsp/ULspDocument.h"

#include <QJsonValue>

class TLuaLibs;

// Completion and parameter hints for the protocol, from the editor's builders on a snapshot of
// the document: every library of the set counts as ticked, and the script's own functions
// come from the document's text.

// A CompletionList in the editor's order: plain labels, the editor's display text (without
// markup) as detail, an edit replacing the part of the word after its last ".". With snippets
// a function that takes parameters puts the caret between its brackets. Past 200 items the
// list is cut and marked incomplete, so the client asks again as the word grows.
QJsonValue LspCompletion(const TLspDocument& document, RLspPosition caret, const TLuaLibs& libs,
                         bool snippets);

// SignatureHelp for the call around the caret, one signature per function of its name, the
// active one last as in the editor; null when the caret is in no known call.
QJsonValue LspSignatureHelp(const TLspDocument& document, RLspPosition caret, const TLuaLibs& libs);
