// The one definition of stb_sprintf in a deliverable; the guard keeps a unity
// build that includes this file twice from defining it again.
#ifndef CORVANE_STB_SPRINTF_DEFINED
#define CORVANE_STB_SPRINTF_DEFINED
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
// Aligned accesses only: unaligned word copies are undefined behaviour and
// trap on some processors.
#define STB_SPRINTF_NOUNALIGNED
#define STB_SPRINTF_IMPLEMENTATION
#include <stb/stb_sprintf.h>
#undef STB_SPRINTF_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif
