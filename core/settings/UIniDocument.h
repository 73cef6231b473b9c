#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An INI document held in memory. It keeps every section and key it read, including ones the
// program does not know, in read order; sections and keys are compared without regard to
// letter case; comments, empty lines and lines that are neither a section nor "key=value" are
// dropped. New sections go after the read ones, in the order of their first write.
class TIniDocument {
public:
  // Replaces the content. Text with a UTF-8 mark, or valid UTF-8, is read as UTF-8; anything
  // else in the legacy code page (old files written on Windows).
  void Parse(const QByteArray& bytes);
  // Every section as its bracketed name line, its key lines and one empty line, as UTF-8.
  QByteArray Serialize() const;

  QStringList Sections() const;
  QStringList Keys(const QString& section) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
  // Decimal, or hexadecimal after "0x"/"0X" (three characters at least) or "$"; fallback when
  // the value is not a 32-bit number.
  int ReadInteger(const QString& section, const QString& key, int fallback) const;
  // Any integer other than 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool fallback) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void EraseSection(const QString& section);
  void Clear() { FSections.clear(); }

  static bool ParseInteger(const QString& text, int* value);

private:
  struct RKey {
    QString Name;
    QString Value;
  };
  struct RSection {
    QString Name;
    QList<RKey> Keys;
  };
  const RSection* FindSection(const QString& name) const;
  RSection* FindSection(const QString& name);
  const RKey* FindKey(const QString& section, const QString& key) const;

  QList<RSection> FSections;
};
