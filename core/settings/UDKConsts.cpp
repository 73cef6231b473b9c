/*
 * Holds the built-in table of named interface texts, with the lookup, placeholder and plural
 * helpers that the accessors in the header combine. Text asks the language manager for a
 * translation by name on each call and falls back to the table through DefaultText. Format then
 * fills the values in order, and Plural picks a word form for a count. DKConsts hands out one
 * shared instance, created on first use.
 */
#include "core/settings/UDKConsts.h"
#include "core/settings/ULanguageManager.h"

const QList<RDKConst>& TDKConsts::Table()
{
  // A function-local static, built once on the first call. Its entries are string literals held by
  // pointer, so the returned reference and every pointer in it stay valid for the whole run. The
  // entries are in name order, but DefaultText scans them linearly, so a new entry placed out of
  // order still works.
  static const QList<RDKConst> table = {
    {"SADD_WORD_TO_DICT_FMT", u"Добавить '%s' в словарь"},
    {"SASK_REPLACE_TEXT_FMT", u"Заменить текcт \"%s\" на \"%s\"?"},
    {"SAUTOCOMPLETE_TITLE", u"Список подходящих функций и переменных"},
    {"SBLANK_SEARCH_STRING_WARNING", u"Не заполнена строка поиска"},
    {"SCAN_CLOSE_ALL_FILES", u"Закрытие файлов приведёт к потере изменений. Вы уверены, что хотите выйти из программы ?"},
    {"SCAN_CLOSE_MAP", u"Закрытие файла карты приведёт к потере изменений. Вы уверены, что хотите продолжить ?"},
    {"SCAPTION_DIR_FILENAME", u"Ввод имени папки"},
    {"SCAPTION_LUA_FILENAME", u"Ввод имени нового файла"},
    {"SCAPTION_RENAME", u"Переименование"},
    {"SCAPTION_TXT_FILENAME", u"Ввод имени файла"},
    {"SCARET_POS_FMT", u"Строка: %u, столбец: %u"},
    {"SCHAR_NOT_WRITABLE_FMT", u"Символ U+%s не может быть записан."},
    {"SCHOICE_CANCEL", u"От&мена"},
    {"SCHOICE_DECIDE_LATER", u"&Решить позже"},
    {"SCHOICE_DISCARD", u"&Отбросить"},
    {"SCHOICE_KEEP_MINE", u"&Оставить свой текст"},
    {"SCHOICE_RELOAD", u"&Загрузить заново"},
    {"SCHOICE_RESTORE", u"&Восстановить"},
    {"SCHOICE_SAVE_ALL", u"&Сохранить все"},
    {"SCHOICE_SHOW_LATER", u"&Показать позже"},
    {"SCONF_DEL_FILE_FMT", u"Вы уверены, что хотите удалить \"%s\" ?"},
    {"SDELETE_ONLY_EMPTY_FOLDERS", u"Удалять можно только пустые папки"},
    {"SERROR_DIR_FILENAME", u"Неправильно задано имя папки."},
    {"SERROR_LUA_FILENAME", u"Неправильно задано имя lua-файла."},
    {"SERROR_RENAME_FMT", u"Имя \"%s\" не подходит: допустимы латинские буквы, цифры, пробел и знаки ! - . _"},
    {"SERROR_TXT_FILENAME", u"Неправильно задано имя текстового файла."},
    {"SFILE_CHANGED_ASK_FMT", u"Файл \"%s\" изменён другой программой, а в редакторе есть несохранённые изменения. Загрузить его заново (ваши изменения пропадут), оставить свой текст (следующее сохранение запишет его поверх) или решить позже?"},
    {"SFILE_GONE_RECREATE_FMT", u"Файл \"%s\" удалён из карты другой программой. Записать его заново как новый файл?"},
    {"SFILE_NOT_FOUND", u"Указанный файл не найден."},
    {"SFILE_NOT_FOUND_FMT", u"Указанный файл \"%s\" не найден."},
    {"SFILE_UNDO_CHANGES", u"Вы уверены, что хотите отменить все изменения и вернуть содержимое файла в исходное состояние ?"},
    {"SGOTO_TEXT", u"Номер строки:"},
    {"SGOTO_TEXT_FMT", u"Номер строки (от 1 до %u):"},
    {"SGOTO_TITLE", u"Перейти к строке"},
    {"SHEADER_MAP_LABEL", u"Файл карты:"},
    {"SHELP_FILENAME", u"help_ru.chm"},
    {"SKLDRA1_TITLE", u"Kaldoran - Thornhold"},
    {"SKLDRA2_TITLE", u"Kaldoran - Emberfell"},
    {"SKLDR_TITLE", u"Kaldoran"},
    {"SLUA_DROP_BOM_FMT", u"Скрипт начинается с метки порядка байтов, которую Lua 4.0 игры не пропускает: в игре "
                          u"он не загрузится, ошибка в строке 1. Сохранить его без метки, в кодовой странице %u?"},
    {"SLUA_ERROR_FMT", u"[Ошибка]: %s (в строке: %u) - %s"},
    {"SLUA_HINT_FMT", u"[Подсказка]:  Синтаксис успешно проверен - %s"},
    {"SLUA_LINT_WARN_FMT", u"[Предупреждение]: %s (в строке: %u) - %s"},
    {"SLUA_LUA5_WARN_FMT", u"[Несовместимость с LUA 5]: %s (в строке: %u) - %s"},
    {"SLUA_NO_DEFINITION_FMT", u"Определение '%s' не найдено"},
    {"SLUA_REFERENCES_FMT", u"Ссылки на '%s': %u"},
    {"SLUA_RENAME_CLASH_FMT", u"Имя '%s' совпадёт с другим именем в той же области видимости"},
    {"SLUA_RENAME_NOTHING", u"Под курсором нет имени, которое можно переименовать"},
    {"SLUA_RENAME_NOT_NAME_FMT", u"'%s' не может быть именем в Lua"},
    {"SLUA_RENAME_PROMPT_FMT", u"Новое имя для '%s':"},
    {"SLUA_RENAME_RESERVED_FMT", u"'%s' - зарезервированное слово Lua"},
    {"SLUA_RENAME_TITLE", u"Переименование"},
    {"SMAP_IS_FOLDER_FMT", u"\"%s\" — это папка, а не файл карты (*.krp)."},
    {"SMODIFIED_PAGES_LIST", u"Изменённые файлы:"},
    {"SMOD_FILE_CLOSE_FMT", u"Закрытие файла \"%s\" приведёт к потере изменений. Вы уверены, что хотите продолжить ?"},
    {"SMRU_FILE_GONE_FMT", u"Файл карты \"%s\" не найден. Убрать его из списка недавних файлов?"},
    {"SNO_TABLE_FUNCTIONS_FMT", u"В отмеченных библиотеках нет функций '%s'"},
    {"SOPEN_FILE_ERROR_FMT", u"Ошибка обработки %s"},
    {"SOPEN_ZIPFILE_ERROR_FMT", u"Open file \"%s\" error."},
    {"SOPTIONS_COMMONS", u"Общие"},
    {"SOPTIONS_EDITORS", u"Редакторы"},
    {"SOPTIONS_LANG", u"Язык"},
    {"SOPTIONS_PATHS", u"Пути"},
    {"SOUT_OF_MEMORY", u"Недостаточно памяти."},
    {"SPACKAGE_DAMAGED_FMT", u"Не удаётся открыть файл карты \"%s\": архив повреждён или обрезан."},
    {"SPACKAGE_NOT_ZIP_FMT", u"Не удаётся открыть файл карты \"%s\": это не ZIP-архив."},
    {"SPROMT_DIR_FILENAME", u"Имя новой папки:"},
    {"SPROMT_LUA_FILENAME", u"Имя нового lua-файла:"},
    {"SPROMT_RENAME", u"Новое имя:"},
    {"SPROMT_TXT_FILENAME", u"Имя нового текстового файла:"},
    {"SRECOVERY_FOUND_FMT", u"Программа завершилась аварийно. Для этой карты сохранились несохранённые изменения файлов:\n%s\nВосстановить их?"},
    {"SRENAME_EXISTS_FMT", u"В карте уже есть \"%s\"."},
    {"SREPLACED_FMT", u"Замен: %u"},
    {"SSEARCH_FILE_FORMS", u"файл|файла|файлов"},
    {"SSEARCH_FILE_PROGRESS_FMT", u"Файл %u из %u: %s"},
    {"SSEARCH_HITS_FMT", u"Найдено: %u %s (%u %s)."},
    {"SSEARCH_HIT_FORMS", u"совпадение|совпадения|совпадений"},
    {"SSEARCH_IN_FILES_LINE", u"Строка"},
    {"SSEARCH_STOPPED", u"Поиск остановлен."},
    {"SSEARCH_TREE_HEADER", u"Имя файла"},
    {"SSEARCH_UNREADABLE_FMT", u"Не прочитано файлов: %u."},
    {"SSPELL_NO_DICTIONARY_FMT", u"Проверка орфографии выключена: нет словарей (%s)"},
    {"SSPELL_WITHOUT_DICTIONARY_FMT", u"Проверка орфографии без словаря %s"},
    {"SSTRING_NOT_FOUND_FMT", u"Строка \"%s\" не найдена."},
    {"STREE_INCSEARCH", u"Поиск:"},
    {"SUNEXPECTED_ERROR", u"Непредвиденная ошибка."},
    {"SUNKNOWN", u"Неизвестна"},
    {"SVERSION", u"Версия"},
    {"SWITHOUT_PARAMS", u"* Без параметров *"},
    {"SXML_NO_MATCH", u"Ни один элемент или атрибут не подходит"},
  };
  return table;
}
// Linear scan with a byte-wise, case-sensitive qstrcmp. For example, "SVERSION" gives "Версия",
// while "SVersion" matches nothing.
QString TDKConsts::DefaultText(const char* name)
{
  for (const RDKConst& c : Table())
    if (qstrcmp(c.Name, name) == 0)
      return QString::fromUtf16(c.Default);
  // An unknown name gives a null QString, so an accessor whose literal is misspelled shows an
  // empty text when no translation carries that name either.
  return {};
}

QString TDKConsts::Text(const char* name) const
{
  // Names are plain ASCII, so the Latin-1 conversion keeps them exactly.
  const QString translated = LanguageManager().Constant(QString::fromLatin1(name));
  // Only a null result falls back. An empty but non-null translation is returned as is, so a
  // translation file can blank a text on purpose.
  return translated.isNull() ? DefaultText(name) : translated;
}

QString TDKConsts::Format(const QString& pattern, const QStringList& values)
{
  // Pattern length plus all value lengths is an upper bound on the result, because each
  // placeholder drops its two characters; one reserve avoids regrowing while appending.
  qsizetype size = pattern.size();
  for (const QString& v : values)
    size += v.size();
  QString out;
  out.reserve(size);
  qsizetype next = 0;
  qsizetype plain = 0; // start of the text not copied yet: copied a run at a time
  // A placeholder needs two characters, so the scan stops one short of the end; a lone '%' at the
  // end is copied by the final append.
  for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
    const QChar kind = pattern[i + 1];
    // Any other '%' pair, such as "%d" or "%1", stays literal text in the output.
    if (pattern[i] != u'%' || (kind != u's' && kind != u'u' && kind != u'%'))
      continue;
    // Flushes the literal run between the previous placeholder and this one.
    out += QStringView(pattern).mid(plain, i - plain);
    if (kind == u'%')
      out += u'%';
    else if (next < values.size())
      out += values[next++];
    // Steps over the kind character, so "%%s" yields a literal "%s" rather than a value. Trace:
    // "Замен: %u" with {"3"} finds the placeholder at index 7, copies "Замен: ", appends "3" and
    // sets plain to 9, giving "Замен: 3".
    plain = ++i + 1;
  }
  out += QStringView(pattern).mid(plain);
  return out;
}

TDKConsts& DKConsts()
{
  // Created on first call and shared by every caller. It caches no text, since Text reads the
  // current language each time.
  static TDKConsts consts;
  return consts;
}

QString TDKConsts::Plural(const QString& forms, int count)
{
  // An empty forms string splits into one empty item, so Plural then returns an empty text rather
  // than failing.
  const QStringList list = forms.split(u'|');
  const int n = count < 0 ? -count : count;
  // The two-form rule: count 1 takes the first form, any other count the last. A single form is
  // returned for every count.
  if (list.size() < 3)
    return n == 1 ? list.first() : list.last();
  // For example, 1, 21 and 101 take form 0; 11 and 111 do not, because their last two digits are
  // 11.
  if (n % 10 == 1 && n % 100 != 11)
    return list[0];
  // For example, 2, 3, 24 and 102 take form 1; 12 to 14 and 112 do not.
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
    return list[1];
  // Everything else, such as 0, 5 to 20, 25 and 111. Forms past the third are never used.
  return list[2];
}
