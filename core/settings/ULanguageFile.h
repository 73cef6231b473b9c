#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// One translation file (*.lng): UTF-8 text made of sections. The section "Language" gives the
// language identifier (ID) and display name (Name); "Constants" holds the localised constants
// by name; every other section is named after a window or frame (its object name) and holds
// "object.property=text" lines. Everything after the first "=" is the text, taken exactly,
// with the escapes \n, \t and \\ decoded. Lines starting with ";" are comments.
struct TLanguageFile {
  static inline const QString HeaderSection = QStringLiteral("Language");
  static inline const QString ConstantsSection = QStringLiteral("Constants");

  int Id = 0;
  QString Name;
  QString FileName;
  QHash<QString, QHash<QString, QString>> Sections; // section -> key -> text

  // nullopt and *error set when the file cannot be read, is not UTF-8 text or lacks a valid
  // header (an ID from 1 to 65535 and a name).
  static std::optional<TLanguageFile> Load(const QString& fileName, QString* error);
  static std::optional<TLanguageFile> Parse(const QByteArray& bytes, QString* error);
};
