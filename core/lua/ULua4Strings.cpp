#include "core/lua/ULua4Strings.h"

#include <cstring>

namespace {

uint64_t Load32(const char* p)
{
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

uint64_t Load64(const char* p)
{
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The bytes of a value of up to eight, as one word: together with the length it tells the
// value apart. Longer values: their first eight bytes.
uint64_t Head(const char* p, size_t n)
{
  if (n >= 8)
    return Load64(p);
  if (n >= 4) // two loads that overlap cover every byte
    return Load32(p) | Load32(p + n - 4) << 32;
  if (n == 0)
    return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
}

} // namespace

// Most values are names of a few characters: they are hashed and told apart without a loop.
int TLua4Strings::Id(std::string_view value)
{
  const char* p = value.data();
  const size_t n = value.size();
  const uint64_t head = Head(p, n);
  uint64_t hash = (n * 0x9E3779B97F4A7C15ull ^ head) * 0xFF51AFD7ED558CCDull;
  if (n > 8)
    hash = (hash ^ (hash >> 32) ^ Load64(p + n - 8)) * 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 32; // the slot comes from the low bits, which the products alone leave unmixed
  const size_t mask = FSlots.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    RSlot& slot = FSlots[i];
    if (slot.Id < 0) {
      slot = RSlot{value, hash, head, FCount++};
      if (size_t(FCount) * 2 > FSlots.size())
        Grow();
      return FCount - 1;
    }
    if (slot.Hash == hash && slot.Head == head && slot.Value.size() == n &&
        (n <= 8 || std::memcmp(slot.Value.data() + 8, p + 8, n - 8) == 0))
      return slot.Id;
  }
}

void TLua4Strings::Grow()
{
  std::vector<RSlot> old(FSlots.size() * 2);
  old.swap(FSlots);
  const size_t mask = FSlots.size() - 1;
  for (const RSlot& slot : old)
    if (slot.Id >= 0) {
      size_t i = size_t(slot.Hash) & mask;
      while (FSlots[i].Id >= 0)
        i = (i + 1) & mask;
      FSlots[i] = slot;
    }
}
