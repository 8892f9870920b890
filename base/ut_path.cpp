#include "base/ut_path.h"

#include <string.h>

#include "base/ut_memory.h"

char* utAddFilePaths(const char* path, const char* base) {
  if (!path || !base) return nullptr;
  size_t pathLength = strlen(path);
  size_t baseLength = strlen(base);

  // Leading "../" groups (a final ".." counts too) each climb one folder;
  // "./" is this folder and is dropped. Anything else, a name beginning
  // with "." among them, starts the rest that is appended.
  size_t groups = 0, restStart = 0;
  for (;;) {
    const char* at = path + restStart;
    if (at[0] == '.' && at[1] == '.' && (at[2] == '/' || at[2] == 0)) {
      ++groups;
      restStart += at[2] ? 3 : 2;
    } else if (at[0] == '.' && (at[1] == '/' || at[1] == 0)) {
      restStart += at[1] ? 2 : 1;
    } else {
      break;
    }
  }

  if (groups == 0) {
    size_t restLength = pathLength - restStart;
    char* joined = (char*)utMalloc(baseLength + restLength + 1);
    if (!joined) return nullptr;
    memcpy(joined, base, baseLength);
    memcpy(joined + baseLength, path + restStart, restLength + 1);
    return joined;
  }

  // Drop the base's trailing "/", then one folder per group.
  size_t keep = baseLength > 0 ? baseLength - 1 : 0;
  for (size_t g = 0; g < groups; ++g) {
    size_t i = keep;
    while (i > 0 && base[i - 1] != '/') --i;
    if (i == 0) return nullptr;  // no "/" left to cut at
    keep = i - 1;
  }

  size_t restLength = pathLength - restStart;
  char* joined = (char*)utMalloc(keep + 1 + restLength + 1);
  if (!joined) return nullptr;
  memcpy(joined, base, keep);
  joined[keep] = '/';
  memcpy(joined + keep + 1, path + restStart, restLength + 1);
  return joined;
}

const char* utGetNameFromFilepath(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

const char* utGetFileExtension(const char* path) {
  const char* name = utGetNameFromFilepath(path);
  if (!name) return nullptr;
  const char* dot = strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}
