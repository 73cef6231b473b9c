/*
 * Writes a small Hunspell pair, both files passed through one QStringEncoder for the requested
 * encoding; the SET value is taken as Latin-1 text.
 */
#include "support/USpellFixture.h"
#include "support/UZipFixture.h"

#include <QDir>
#include <QStringEncoder>

void WriteTestDictionary(const QString& folder, const QString& name, const QByteArray& set,
                         const QStringList& words, const char* encoding)
{
  QStringEncoder encoder(encoding);
  const QString aff = QStringLiteral("SET ") + QString::fromLatin1(set) +
                      QStringLiteral("\nTRY оеаинтсрвлкмдпуяыьeaiotnrslcudpmhgbfywkvxzjq\n");
  WriteAll(QDir(folder).filePath(name + QStringLiteral(".aff")), encoder.encode(aff));
  WriteAll(QDir(folder).filePath(name + QStringLiteral(".dic")),
           encoder.encode(QString::number(words.size()) + u'\n' + words.join(u'\n') + u'\n'));
}
