/*
 * Serves small positioned reads of one file from a 64 KiB window read ahead. It also keeps one raw
 * Deflate inflater and two growable buffers for reuse across entries.
 */
#include "core/map/UKRPReadAhead.h"
#include "core/base/UPlatformFile.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {
constexpr qint64 WindowSize = 64 * 1024;
}

TKRPReadAhead::TKRPReadAhead() = default;

TKRPReadAhead::~TKRPReadAhead()
{
  if (FInflaterReady)
    inflateEnd(FInflater.get());
}

bool TKRPReadAhead::ReadAt(const TPlatformFile& file, char* data, qint64 size, qint64 at)
{
  // A different file empties the window: FSize 0 makes every range miss.
  if (&file != FFile) {
    FFile = &file;
    FSize = 0;
  }
  if (at >= FAt && at + size <= FAt + FSize) {
    std::memcpy(data, FWindow.data() + (at - FAt), size_t(size));
    return true;
  }
  // Large pieces, and reads past the end (which fail as the file's own do), skip the window.
  const qint64 fill = std::min(WindowSize, file.Size() - at);
  if (size >= WindowSize || at < 0 || fill < size)
    return file.ReadAt(data, size, at);
  FWindow.resize(size_t(WindowSize));
  // Zeroed before the fill so that a failed read leaves no stale window behind.
  FSize = 0;
  if (!file.ReadAt(FWindow.data(), fill, at))
    return false;
  FAt = at;
  FSize = fill;
  std::memcpy(data, FWindow.data(), size_t(size));
  return true;
}

z_stream_s* TKRPReadAhead::Inflater()
{
  if (FInflaterReady)
    return inflateReset(FInflater.get()) == Z_OK ? FInflater.get() : nullptr;
  FInflater = std::make_unique<z_stream>();
  // Negative window bits select raw Deflate with no zlib header, as ZIP entries store it.
  if (inflateInit2(FInflater.get(), -MAX_WBITS) != Z_OK)
    return nullptr;
  FInflaterReady = true;
  return FInflater.get();
}

std::pair<char*, char*> TKRPReadAhead::Buffers(size_t in, size_t out)
{
  if (FIn.size() < in)
    FIn.resize(in);
  if (FOut.size() < out)
    FOut.resize(out);
  return {FIn.data(), FOut.data()};
}
