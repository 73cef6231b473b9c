/*
 * Declares the entry type of the text table and TDKConsts, whose accessors each fetch one constant
 * by passing its name, as a string literal, to Text. Accessors for texts with placeholders turn
 * numbers into decimal strings with QString::number and pass all values to Format in the order the
 * placeholders appear in the default text. The literal in an accessor must equal a Name in Table;
 * otherwise only a translation carrying that exact name can supply the text. Callers reach the
 * accessors through the instance returned by DKConsts.
 */
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The user-interface texts that code (not a form) shows, fetched by name in the current
// language at every call, so a language switch applies to every text fetched after it.
// Russian is the source language: the defaults below are the texts of language 1049.

// One localised constant: its name (the key in a translation file) and its Russian text.
struct RDKConst {
  // ASCII key. The table lookup compares it byte by byte, case-sensitively, and Text widens it
  // with fromLatin1 for the translation lookup.
  const char* Name;
  // A null-terminated UTF-16 literal, read up to its terminator by QString::fromUtf16. The entry
  // points at the literal and owns no memory.
  const char16_t* Default;
};

// Has no data members: texts come from the language manager and the static table on each call, so
// any instance behaves the same as the shared one.
class TDKConsts {
public:
  // Every constant, in name order; SHELP_FILENAME is listed (a translation may carry it)
  // but has no accessor, nothing reads it.
  static const QList<RDKConst>& Table();
  // Ignores the current language and returns the table text, or a null QString for a name not in
  // the table.
  static QString DefaultText(const char* name);
  // The text of a constant in the current language; the Russian default when the current
  // translation does not carry it.
  QString Text(const char* name) const;
  // Fills "%s" and "%u" placeholders in order; "%%" gives "%". Placeholders without a value
  // become empty, so a translation with too many of them cannot read past the values.
  static QString Format(const QString& pattern, const QStringList& values);
  // The word form for a count from "one|few|many" (Russian: 1, 21 файл; 2-4, 22 файла;
  // 5-20, 11-14 файлов) or "one|other" (English), so each translation gives its own forms.
  static QString Plural(const QString& forms, int count);

  // One value for the single "%s"; for example, word "Lua" gives "Добавить 'Lua' в словарь".
  QString SADD_WORD_TO_DICT_FMT(const QString& word) const
  {
    return Format(Text("SADD_WORD_TO_DICT_FMT"), {word});
  }
  // Format is positional, so a translation that reorders the sentence still receives the search
  // text first and the replacement second.
  QString SASK_REPLACE_TEXT_FMT(const QString& searchText, const QString& replaceText) const
  {
    return Format(Text("SASK_REPLACE_TEXT_FMT"), {searchText, replaceText});
  }
  QString SAUTOCOMPLETE_TITLE() const { return Text("SAUTOCOMPLETE_TITLE"); }
  QString SBLANK_SEARCH_STRING_WARNING() const { return Text("SBLANK_SEARCH_STRING_WARNING"); }
  QString SCAN_CLOSE_ALL_FILES() const { return Text("SCAN_CLOSE_ALL_FILES"); }
  QString SCAN_CLOSE_MAP() const { return Text("SCAN_CLOSE_MAP"); }
  QString SCAPTION_DIR_FILENAME() const { return Text("SCAPTION_DIR_FILENAME"); }
  QString SCAPTION_LUA_FILENAME() const { return Text("SCAPTION_LUA_FILENAME"); }
  QString SCAPTION_RENAME() const { return Text("SCAPTION_RENAME"); }
  QString SCAPTION_TXT_FILENAME() const { return Text("SCAPTION_TXT_FILENAME"); }
  // The default text already writes "U+" before its placeholder, so the value is inserted after
  // that prefix.
  QString SCHAR_NOT_WRITABLE_FMT(const QString& code) const { return Format(Text("SCHAR_NOT_WRITABLE_FMT"), {code}); }
  QString SCONF_DEL_FILE_FMT(const QString& path) const { return Format(Text("SCONF_DEL_FILE_FMT"), {path}); }
  QString SDELETE_ONLY_EMPTY_FOLDERS() const { return Text("SDELETE_ONLY_EMPTY_FOLDERS"); }
  QString SERROR_DIR_FILENAME() const { return Text("SERROR_DIR_FILENAME"); }
  QString SERROR_LUA_FILENAME() const { return Text("SERROR_LUA_FILENAME"); }
  QString SERROR_RENAME_FMT(const QString& name) const { return Format(Text("SERROR_RENAME_FMT"), {name}); }
  QString SERROR_TXT_FILENAME() const { return Text("SERROR_TXT_FILENAME"); }
  // Three values in the order of the default text: message, line number as decimal digits, then
  // time.
  QString SLUA_LINT_WARN_FMT(const QString& message, uint line, const QString& time) const
  {
    return Format(Text("SLUA_LINT_WARN_FMT"), {message, QString::number(line), time});
  }
  QString SLUA_NO_DEFINITION_FMT(const QString& name) const { return Format(Text("SLUA_NO_DEFINITION_FMT"), {name}); }
  // Name first, then the count as decimal digits; for example, ("x", 4) gives "Ссылки на 'x': 4".
  QString SLUA_REFERENCES_FMT(const QString& name, uint count) const
  {
    return Format(Text("SLUA_REFERENCES_FMT"), {name, QString::number(count)});
  }
  QString SLUA_RENAME_CLASH_FMT(const QString& name) const { return Format(Text("SLUA_RENAME_CLASH_FMT"), {name}); }
  QString SLUA_RENAME_NOTHING() const { return Text("SLUA_RENAME_NOTHING"); }
  QString SLUA_RENAME_NOT_NAME_FMT(const QString& name) const { return Format(Text("SLUA_RENAME_NOT_NAME_FMT"), {name}); }
  QString SLUA_RENAME_PROMPT_FMT(const QString& name) const { return Format(Text("SLUA_RENAME_PROMPT_FMT"), {name}); }
  QString SLUA_RENAME_RESERVED_FMT(const QString& name) const { return Format(Text("SLUA_RENAME_RESERVED_FMT"), {name}); }
  QString SLUA_RENAME_TITLE() const { return Text("SLUA_RENAME_TITLE"); }
  QString SFILE_NOT_FOUND() const { return Text("SFILE_NOT_FOUND"); }
  QString SFILE_NOT_FOUND_FMT(const QString& path) const
  {
    return Format(Text("SFILE_NOT_FOUND_FMT"), {path});
  }
  QString SFILE_UNDO_CHANGES() const { return Text("SFILE_UNDO_CHANGES"); }
  QString SGOTO_TEXT() const { return Text("SGOTO_TEXT"); }
  // The line count becomes the upper bound in "от 1 до %u"; for example, 120 gives "Номер строки
  // (от 1 до 120):".
  QString SGOTO_TEXT_FMT(uint lineCount) const { return Format(Text("SGOTO_TEXT_FMT"), {QString::number(lineCount)}); }
  // Line first, then column, matching "Строка: %u, столбец: %u".
  QString SCARET_POS_FMT(uint line, uint column) const
  {
    return Format(Text("SCARET_POS_FMT"), {QString::number(line), QString::number(column)});
  }
  QString SGOTO_TITLE() const { return Text("SGOTO_TITLE"); }
  QString SHEADER_MAP_LABEL() const { return Text("SHEADER_MAP_LABEL"); }
  QString SKLDRA1_TITLE() const { return Text("SKLDRA1_TITLE"); }
  QString SKLDRA2_TITLE() const { return Text("SKLDRA2_TITLE"); }
  QString SKLDR_TITLE() const { return Text("SKLDR_TITLE"); }
  // The code page is inserted as a plain decimal number at the one "%u" of the default text.
  QString SLUA_DROP_BOM_FMT(int codePage) const { return Format(Text("SLUA_DROP_BOM_FMT"), {QString::number(codePage)}); }
  // Same three-value order as SLUA_LINT_WARN_FMT; only the constant differs.
  QString SLUA_ERROR_FMT(const QString& message, uint line, const QString& dateTime) const
  {
    return Format(Text("SLUA_ERROR_FMT"), {message, QString::number(line), dateTime});
  }
  // Only the date and time are filled; the default text has a single "%s".
  QString SLUA_HINT_FMT(const QString& dateTime) const { return Format(Text("SLUA_HINT_FMT"), {dateTime}); }
  QString SLUA_LUA5_WARN_FMT(const QString& message, uint line, const QString& dateTime) const
  {
    return Format(Text("SLUA_LUA5_WARN_FMT"), {message, QString::number(line), dateTime});
  }
  QString SMAP_IS_FOLDER_FMT(const QString& path) const { return Format(Text("SMAP_IS_FOLDER_FMT"), {path}); }
  QString SMODIFIED_PAGES_LIST() const { return Text("SMODIFIED_PAGES_LIST"); }
  QString SMRU_FILE_GONE_FMT(const QString& path) const { return Format(Text("SMRU_FILE_GONE_FMT"), {path}); }
  // The path fills the one "%s" of the question; the three choices that follow are its button
  // texts.
  QString SFILE_CHANGED_ASK_FMT(const QString& path) const { return Format(Text("SFILE_CHANGED_ASK_FMT"), {path}); }
  QString SFILE_GONE_RECREATE_FMT(const QString& path) const { return Format(Text("SFILE_GONE_RECREATE_FMT"), {path}); }
  // As Qt button and menu texts, the '&' in these defaults marks the following letter as the
  // keyboard mnemonic, so a translation must keep one '&' where it wants a shortcut.
  QString SCHOICE_RELOAD() const { return Text("SCHOICE_RELOAD"); }
  QString SCHOICE_KEEP_MINE() const { return Text("SCHOICE_KEEP_MINE"); }
  QString SCHOICE_DECIDE_LATER() const { return Text("SCHOICE_DECIDE_LATER"); }
  // files: one line per recovered file
  QString SRECOVERY_FOUND_FMT(const QString& files) const { return Format(Text("SRECOVERY_FOUND_FMT"), {files}); }
  QString SCHOICE_RESTORE() const { return Text("SCHOICE_RESTORE"); }
  QString SCHOICE_DISCARD() const { return Text("SCHOICE_DISCARD"); }
  QString SCHOICE_SHOW_LATER() const { return Text("SCHOICE_SHOW_LATER"); }
  QString SCHOICE_SAVE_ALL() const { return Text("SCHOICE_SAVE_ALL"); }
  QString SCHOICE_CANCEL() const { return Text("SCHOICE_CANCEL"); }
  QString SMOD_FILE_CLOSE_FMT(const QString& path) const
  {
    return Format(Text("SMOD_FILE_CLOSE_FMT"), {path});
  }
  QString SNO_TABLE_FUNCTIONS_FMT(const QString& table) const
  {
    return Format(Text("SNO_TABLE_FUNCTIONS_FMT"), {table});
  }
  QString SOUT_OF_MEMORY() const { return Text("SOUT_OF_MEMORY"); }
  QString SOPEN_FILE_ERROR_FMT(const QString& path) const
  {
    return Format(Text("SOPEN_FILE_ERROR_FMT"), {path});
  }
  QString SOPEN_ZIPFILE_ERROR_FMT(const QString& path) const
  {
    return Format(Text("SOPEN_ZIPFILE_ERROR_FMT"), {path});
  }
  QString SOPTIONS_COMMONS() const { return Text("SOPTIONS_COMMONS"); }
  QString SOPTIONS_EDITORS() const { return Text("SOPTIONS_EDITORS"); }
  QString SOPTIONS_LANG() const { return Text("SOPTIONS_LANG"); }
  QString SOPTIONS_PATHS() const { return Text("SOPTIONS_PATHS"); }
  // Both package messages take only the path; they differ in the constant, not in the values.
  QString SPACKAGE_DAMAGED_FMT(const QString& path) const { return Format(Text("SPACKAGE_DAMAGED_FMT"), {path}); }
  QString SPACKAGE_NOT_ZIP_FMT(const QString& path) const { return Format(Text("SPACKAGE_NOT_ZIP_FMT"), {path}); }
  QString SPROMT_DIR_FILENAME() const { return Text("SPROMT_DIR_FILENAME"); }
  QString SPROMT_LUA_FILENAME() const { return Text("SPROMT_LUA_FILENAME"); }
  QString SPROMT_RENAME() const { return Text("SPROMT_RENAME"); }
  QString SPROMT_TXT_FILENAME() const { return Text("SPROMT_TXT_FILENAME"); }
  QString SRENAME_EXISTS_FMT(const QString& path) const { return Format(Text("SRENAME_EXISTS_FMT"), {path}); }
  // A negative count would be written with its minus sign, since QString::number is given the int
  // as is.
  QString SREPLACED_FMT(int count) const { return Format(Text("SREPLACED_FMT"), {QString::number(count)}); }
  // For example, (3, 10, "a.lua") gives "Файл 3 из 10: a.lua".
  QString SSEARCH_FILE_PROGRESS_FMT(int number, int count, const QString& path) const
  {
    return Format(Text("SSEARCH_FILE_PROGRESS_FMT"), {QString::number(number), QString::number(count), path});
  }
  // Calls Text three times; each constant falls back to Russian on its own, so a translation
  // lacking the forms pairs its pattern with Russian forms. For example, hits 5 and files 2 give
  // "Найдено: 5 совпадений (2 файла).", because 5 takes the third hit form and 2 the second file
  // form.
  QString SSEARCH_HITS_FMT(int hits, int files) const
  {
    return Format(Text("SSEARCH_HITS_FMT"), {QString::number(hits), Plural(Text("SSEARCH_HIT_FORMS"), hits),
                                             QString::number(files), Plural(Text("SSEARCH_FILE_FORMS"), files)});
  }
  QString SSEARCH_IN_FILES_LINE() const { return Text("SSEARCH_IN_FILES_LINE"); }
  QString SSEARCH_STOPPED() const { return Text("SSEARCH_STOPPED"); }
  QString SSEARCH_TREE_HEADER() const { return Text("SSEARCH_TREE_HEADER"); }
  // The count fills the single "%u"; the default text uses no plural form here.
  QString SSEARCH_UNREADABLE_FMT(int count) const
  {
    return Format(Text("SSEARCH_UNREADABLE_FMT"), {QString::number(count)});
  }
  // The names arrive as one prepared string and fill the text's single placeholder.
  QString SSPELL_NO_DICTIONARY_FMT(const QString& names) const
  {
    return Format(Text("SSPELL_NO_DICTIONARY_FMT"), {names});
  }
  QString SSPELL_WITHOUT_DICTIONARY_FMT(const QString& name) const
  {
    return Format(Text("SSPELL_WITHOUT_DICTIONARY_FMT"), {name});
  }
  QString SSTRING_NOT_FOUND_FMT(const QString& text) const
  {
    return Format(Text("SSTRING_NOT_FOUND_FMT"), {text});
  }
  QString STREE_INCSEARCH() const { return Text("STREE_INCSEARCH"); }
  QString SUNEXPECTED_ERROR() const { return Text("SUNEXPECTED_ERROR"); }
  QString SUNKNOWN() const { return Text("SUNKNOWN"); }
  QString SVERSION() const { return Text("SVERSION"); }
  QString SWITHOUT_PARAMS() const { return Text("SWITHOUT_PARAMS"); }
  QString SXML_NO_MATCH() const { return Text("SXML_NO_MATCH"); }
};

// Returns the same instance on every call.
TDKConsts& DKConsts();
