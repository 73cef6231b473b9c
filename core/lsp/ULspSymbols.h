#pragma once
#include "core/lsp/ULspDocument.h"

#include <QJsonArray>

// The script's function definitions as a flat list of DocumentSymbol: the name, the parameters
// as detail, the range from the `function` keyword to the end of its `end`, the name as the
// selection (an anonymous function's keyword). Past a syntax error a definition spans its
// header line. A definition whose name or parameter list could not be read says "incomplete".
QJsonArray DocumentSymbols(const TLspDocument& document);
