#pragma once
#include "core/base/ULegacyCodec.h"
#include <QByteArray>
#include <QString>

// The script as the Lua engines read it: in the code page. A character the code page lacks
// becomes '?': it cannot reach the game either, and the check still judges the rest.
QByteArray ScriptToEngineText(const QString& script, int codePage);
// The byte-order mark (UTF-8, UTF-16 LE or BE) the bytes start with, or empty. Lua 4.0 does
// not skip one: a script stored with it fails in the game on line 1.
QByteArray LeadingByteOrderMark(const QByteArray& bytes);

// Lines as the engines count them: Lua 4.0 at LF only (CR is a blank); Lua 5.1 at LF, CR, CR LF
// and LF CR.
enum TEngineLines { lcLua4, lcLua51 };
// The line of the bytes' offset as the editor counts lines: CR, LF and CR LF each end one.
int EditorLineAt(const QByteArray& bytes, qsizetype offset);
// The editor's line where the engine's line starts; lines below 1 (none known) are kept.
int EditorLineOfEngineLine(const QByteArray& bytes, int line, TEngineLines engine);
