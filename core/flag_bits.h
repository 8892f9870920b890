#pragma once
// Arrays of bool flags (interval flags, scale notes) read as bit sets, four
// flags per relaxed atomic load: cheap enough for every note-on, and never a
// half-written word while another thread stores single flags (with
// StoreRelaxed).
#include <stddef.h>

#include "base/ut_types.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flag k of a word is its byte k");

typedef u32 __attribute__((may_alias)) FlagWord;

// Bit k of the result is flag k of the word (each byte 0 or 1): the multiply
// moves byte k's bit to bit 24 + k, with no two terms meeting.
inline u32 FlagWordBits(u32 word) { return (u32)(((u64)word * 0x01020408ull) >> 24) & 0xF; }

// Bit i is flags[i], for n flags starting at a 4-byte aligned address.
inline u64 FlagBits(const bool* flags, i32 n) {
  u64 bits = 0;
  i32 i = 0;
  for (; i + 4 <= n; i += 4)
    bits |= (u64)FlagWordBits(__atomic_load_n((const FlagWord*)(flags + i), __ATOMIC_RELAXED)) << i;
  for (; i < n; i++) bits |= (u64)__atomic_load_n(flags + i, __ATOMIC_RELAXED) << i;
  return bits;
}
