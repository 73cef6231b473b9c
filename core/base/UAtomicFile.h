#pragma once
#include <QByteArray>
#include <QString>

// Every file the program writes besides the package (options, user dictionary, game and
// external files, recovery copies) is replaced through here: the new content is written beside
// the file, flushed, renamed over it and the folder flushed, so that a crash leaves the old
// file or the new one, never a mix. An existing file keeps its permissions. Raises EKmseError
// naming the file; the old content then stays.
void WriteFileAtomically(const QString& fileName, const QByteArray& data);
