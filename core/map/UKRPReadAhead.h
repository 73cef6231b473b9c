#pragma once
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

class TPlatformFile;
struct z_stream_s;

// What reading many entries of one package in turn keeps from one to the next: a window of the
// file read ahead, so that a walk over thousands of small entries makes one read per window
// instead of two per entry, and one inflater with its buffers, reset rather than set up again
// for each entry.
// It serves one caller on one thread reading one entry at a time, over a package that stays
// open and unchanged meanwhile.
class TKRPReadAhead {
public:
  TKRPReadAhead();
  ~TKRPReadAhead();
  TKRPReadAhead(const TKRPReadAhead&) = delete;
  TKRPReadAhead& operator=(const TKRPReadAhead&) = delete;

  // As file.ReadAt, served from the window where it lies within it.
  bool ReadAt(const TPlatformFile& file, char* data, qint64 size, qint64 at);
  // A raw Deflate inflater ready for a new stream; nullptr when out of memory.
  z_stream_s* Inflater();
  // Room for the stored and the inflated bytes of an entry, kept from one entry to the next.
  std::pair<char*, char*> Buffers(size_t in, size_t out);

private:
  const TPlatformFile* FFile = nullptr; // whose bytes the window holds
  std::vector<char> FWindow, FIn, FOut;
  qint64 FAt = 0, FSize = 0;
  std::unique_ptr<z_stream_s> FInflater;
  bool FInflaterReady = false;
};
