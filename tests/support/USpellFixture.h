#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A Hunspell dictionary pair of a few words in folder (name.aff, name.dic), written in the
// encoding its SET line names; its TRY line lets Hunspell suggest Russian and English words.
void WriteTestDictionary(const QString& folder, const QString& name, const QByteArray& set,
                         const QStringList& words, const char* encoding = "UTF-8");
