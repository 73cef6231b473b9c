#pragma once
// What the programs set for their whole process, first thing in main (the benchmarks too, so
// that they time what the programs do).
#include <QHash>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Qt's seeded string hash runs 256-bit AES instructions on processors that have them (VAES,
// AVX-512) and returns with the vector registers' upper halves in use, so every SSE instruction
// after it, in Qt's string comparison and in our own code, pays a transition: tables keyed by
// strings (the completion's word scan, the lookups) ran four to five times slower. The unseeded
// hash avoids those instructions. Hash tables here hold the user's own files, not input crafted
// to collide.
//
// glibc hands large freed blocks back to the system and faults them in again at their next use:
// the script's analysis after every change and each file of a search in map files paid more for
// that than for their work. Freed memory is kept for reuse up to 256 MB.
inline void SetUpProcess()
{
  QHashSeed::setDeterministicGlobalSeed();
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
#endif
}
