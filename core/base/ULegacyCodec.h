#pragma once
#include <QByteArray>
#include <QString>

// The legacy 8-bit code page of the game's files: used for files without a byte-order mark,
// for ZIP entry names and for the bytes handed to the Lua engines. Default Windows-1251.
int LegacyCodePage();
void SetLegacyCodePage(int codePage);
constexpr int OemCodePage = 866; // ZIP names written by MS-DOS hosts

QString DecodeLegacy(const QByteArray& bytes, int codePage = LegacyCodePage());
// A file name's bytes: UTF-8 when they are valid UTF-8, else the legacy code page (folders
// copied from Windows), so that every byte stays readable.
QString DecodeFileName(const QByteArray& bytes);
// False when a character has no byte in the code page; *badChar then holds the first such one.
bool EncodeLegacy(const QString& text, QByteArray* out, int codePage = LegacyCodePage(),
                  QChar* badChar = nullptr);
// Encodes or raises EKmseError naming the character that cannot be written.
QByteArray EncodeLegacyOrThrow(const QString& text, int codePage = LegacyCodePage());
bool IsSupportedCodePage(int codePage);
