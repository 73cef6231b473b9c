#pragma once
#include <QByteArray>
#include <QString>

// Text files of a map. Decoding honours a byte-order mark (UTF-16 LE/BE, UTF-8) and otherwise
// takes the legacy code page; lines end at LF, CR, CR LF, VT, FF, U+2028 and U+2029 and are
// joined with CR LF, a final line end dropped.
QString DecodeMapText(const QByteArray& bytes);
// FF FE and the text's lines in UTF-16 LE joined with CR LF. Raises EKmseError naming the
// character when the text holds one that cannot be written (a lone surrogate).
QByteArray EncodeMapText(const QString& text);
// The line rule alone: the lines joined with CR LF.
QString NormalizeLineEnds(QString text);
// Whether the character ends a line by that rule (a CR LF pair ends one line).
inline bool IsMapLineBreak(char16_t c) { return char16_t(c - u'\n') <= 3 || char16_t(c | 1) == 0x2029; }
