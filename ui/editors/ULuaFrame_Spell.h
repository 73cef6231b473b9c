#pragma once

class QsciScintilla;
class TDrawAutoSpellCheckPlugin;

// Marks unknown words in the strings and comments of a script editor (the option
// [LUA_EDITOR] SpellCheck): dialogue and messages live in script strings. The editor needs its
// Lua highlighter set; it owns the plug-in.
TDrawAutoSpellCheckPlugin* AttachLuaSpellCheck(QsciScintilla* editor);
