#pragma once
#include <QByteArray>

// Files reached by the bytes of their path, for names that are no valid UTF-8 (game folders
// copied from Windows hold code-page names, which Qt's file classes cannot reach). Errors name
// the file as DecodeFileName shows it.

// The whole file; raises EKmseError naming it when it cannot be read.
QByteArray ReadNativeFile(const QByteArray& path);
// Replaces an existing file's content through a new file renamed over it, keeping its
// permissions, so a failed write keeps the old content. Raises EKmseError naming the file.
void WriteNativeFile(const QByteArray& path, const QByteArray& data);
// The same for a file that may not exist yet (then made with the usual permissions): the new
// content is flushed, renamed over the file and the folder flushed, so that a crash at any
// point leaves the old file or the new one, whole.
void ReplaceNativeFile(const QByteArray& path, const QByteArray& data);
