#pragma once
#include <QByteArray>
#include <zlib.h>

// The ZIP format's CRC-32, from zlib (which libzip already brings).
inline quint32 Crc32(const QByteArray& data)
{
  return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}
