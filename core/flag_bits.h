#pragma once
// Arrays of bool flags (interval flags, scale notes) read as bit sets, a
// machine word of flags per relaxed atomic load: cheap enough for every
// note-on, and never a half-written word while another thread stores single
// flags (with StoreRelaxed). The arrays are declared alignas(8).
#include <stddef.h>

#include "base/ut_types.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flag k of a word is its byte k");

// 8 flags a load where 8-byte loads are plain moves, else 4.
#if defined(__x86_64__) || defined(__aarch64__)
typedef u64 __attribute__((may_alias)) FlagWord;
// Bit k of the result is flag k of the word (each byte 0 or 1): the multiply
// moves byte k's bit to bit 56 + k, with no two terms meeting.
inline u32 FlagWordBits(FlagWord word) { return (u32)((word * 0x0102040810204080ull) >> 56); }
#else
typedef u32 __attribute__((may_alias)) FlagWord;
// The same for 4 flags: byte k's bit goes to bit 24 + k.
inline u32 FlagWordBits(FlagWord word) { return (u32)(((u64)word * 0x01020408ull) >> 24) & 0xF; }
#endif
constexpr i32 FlagsPerWord = (i32)sizeof(FlagWord);

// Bit i is flags[i], for n flags starting at an 8-byte aligned address.
inline u64 FlagBits(const bool* flags, i32 n) {
  u64 bits = 0;
  i32 i = 0;
  for (; i + FlagsPerWord <= n; i += FlagsPerWord)
    bits |= (u64)FlagWordBits(__atomic_load_n((const FlagWord*)(flags + i), __ATOMIC_RELAXED)) << i;
  for (; i < n; i++) bits |= (u64)__atomic_load_n(flags + i, __ATOMIC_RELAXED) << i;
  return bits;
}
