#pragma once
// Thin heap wrappers. The trailing texts and line number name the caller for
// debugging builds; they are accepted and ignored.
#include <stddef.h>

void* utMalloc(size_t size, const char* file = nullptr, const char* function = nullptr, int line = 0);
void* utCalloc(size_t count, size_t size, const char* file = nullptr, const char* function = nullptr, int line = 0);
void* utRealloc(void* pointer, size_t size, const char* file = nullptr, const char* function = nullptr, int line = 0);
void utFree(void* pointer);
