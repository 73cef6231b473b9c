#pragma once
// Which string hash the process's hash tables use; called first thing in main.
#include <QHash>

// Qt's seeded string hash runs 256-bit AES instructions on processors that have them (VAES,
// AVX-512) and returns with the vector registers' upper halves in use, so every SSE instruction
// after it, in Qt's string comparison and in our own code, pays a transition: tables keyed by
// strings (the completion's word scan, the lookups) ran four to five times slower. The unseeded
// hash avoids those instructions. Hash tables here hold the user's own files, not input crafted
// to collide.
inline void UseUnseededStringHash() { QHashSeed::setDeterministicGlobalSeed(); }
