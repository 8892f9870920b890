#pragma once
// Formatted text for the core's and the editor's strings: stb_sprintf's
// stbsp_sprintf, stbsp_snprintf and stbsp_vsnprintf (locale-free, identical
// on every platform). The implementation lives in ut_sprintf.cpp.
#include <stb/stb_sprintf.h>
