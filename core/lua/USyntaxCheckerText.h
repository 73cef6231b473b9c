#pragma once
#include <QByteArray>
#include <QString>

// The script as the Lua engines read it: in the legacy code page. A character the code page
// lacks becomes '?': it cannot reach the game either, and the check still judges the rest.
QByteArray ScriptToEngineText(const QString& script);
