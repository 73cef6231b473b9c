#pragma once
#include <QByteArray>
#include <QString>

// Files reached by the bytes of their path, for names that are no valid UTF-8 (game folders
// copied from Windows hold code-page names, which Qt's file classes cannot reach).

// UTF-8 when the bytes are valid UTF-8, else the legacy code page: every byte stays readable.
QString DecodeFileName(const QByteArray& bytes);
// The whole file; raises EKmseError naming it (decoded) when it cannot be read.
QByteArray ReadNativeFile(const QByteArray& path);
// Replaces an existing file's content through a new file renamed over it, keeping its
// permissions, so a failed write keeps the old content. Raises EKmseError naming the file.
void WriteNativeFile(const QByteArray& path, const QByteArray& data);
