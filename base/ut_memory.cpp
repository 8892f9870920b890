/*
 * Forwards each call unchanged to the C heap, so utFree(nullptr) is harmless and failed
 * allocations return null.
 */
#include "base/ut_memory.h"

#include <stdlib.h>

void* utMalloc(size_t size, const char*, const char*, int) { return malloc(size); }

void* utCalloc(size_t count, size_t size, const char*, const char*, int) { return calloc(count, size); }

void* utRealloc(void* pointer, size_t size, const char*, const char*, int) { return realloc(pointer, size); }

void utFree(void* pointer) { free(pointer); }
