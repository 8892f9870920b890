#pragma once
// UTF-8 to and from arrays of 32-bit elements that hold UTF-16 code units
// (a character above U+FFFF takes two elements, a surrogate pair), the text
// form of the GUI's text input.
#include "base/ut_types.h"

// Decodes zero-terminated UTF-8 into buffer (room for n elements with the
// terminating 0). Returns buffer, or null on invalid UTF-8 or when the text
// does not fit. With n of 0 nothing is written.
i32* utUTF8ToWChar(i32* buffer, const char* text, i32 n);

// Encodes a zero-terminated element array into buffer (room for n bytes with
// the terminating 0). Returns buffer, or null when it does not fit or on an
// unpaired surrogate. With n of 0 nothing is written.
char* utWCharToUTF8(char* buffer, const i32* text, i32 n);

// One character: decodes the UTF-8 sequence at s by the rules above and
// returns its length in bytes, 0 at the terminator, or -1 for an invalid
// sequence; the code point goes to *codePoint. Never reads past a terminator.
i32 utDecodeUTF8Char(const char* s, u32* codePoint);

// One character: writes the 1 to 4 UTF-8 bytes of a code point below
// 0x110000 into out and returns their count.
i32 utEncodeUTF8Char(u32 codePoint, char* out);

// The same into static buffers of 4096 elements and 4096 bytes.
i32* utUTF8ToWCharBuffer(const char* text);
char* utWCharToUTF8Buffer(const i32* text);
