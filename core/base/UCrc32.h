#pragma once
#include <QByteArray>
#include <zlib.h>

// The ZIP format's CRC-32, from zlib (which libzip already brings); over 64-bit lengths.
inline quint32 Crc32(const QByteArray& data)
{
  return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
}
