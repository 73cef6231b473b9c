#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// The distinct string values of one parse, each with a small id counted up from 0: the engine
// keeps one string object per value, and the parser keeps per value what the engine keeps in
// that object. The views must outlive the table.
class TLua4Strings {
public:
  int Id(std::string_view value);
  int Count() const { return FCount; }

private:
  struct RSlot {
    std::string_view Value;
    uint64_t Hash = 0;
    uint64_t Head = 0; // the first eight bytes
    int Id = -1;
  };
  void Grow();

  std::vector<RSlot> FSlots = std::vector<RSlot>(256); // open addressing, a power of two
  int FCount = 0;
};
