#include "core/map/UMapManager_TextCodec.h"

QString DecodeMapText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
QByteArray EncodeMapText(const QString& text) { return text.toUtf8(); }
QString NormalizeLineEnds(const QString& text) { return text; }
