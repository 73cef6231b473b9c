#pragma once
#include "core/base/ULegacyCodec.h"
#include <QByteArray>
#include <QString>

// The script as the Lua engines read it: in the legacy code page. A character the code page
// lacks becomes '?': it cannot reach the game either, and the check still judges the rest.
QByteArray ScriptToEngineText(const QString& script, int codePage = LegacyCodePage());
// The byte-order mark (UTF-8, UTF-16 LE or BE) the bytes start with, or empty. Lua 4.0 does
// not skip one: a script stored with it fails in the game on line 1.
QByteArray LeadingByteOrderMark(const QByteArray& bytes);
