#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The user dictionary file "user.dic": UTF-16 LE with a byte-order mark, one word a line.

// The trimmed non-empty lines. A big-endian mark swaps the bytes; without a mark the bytes are
// read as UTF-16 LE all the same.
QStringList DecodeUserDictionary(const QByteArray& bytes);
// FF FE, then every word followed by CR LF.
QByteArray EncodeUserDictionary(const QStringList& words);
// Writes through a temporary file and a rename, creating the folder; false and *error set
// when it cannot, the old file then left as it was.
bool WriteUserDictionary(const QString& fileName, const QStringList& words, QString* error = nullptr);
