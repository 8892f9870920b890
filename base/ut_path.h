#pragma once
// Path helpers. Paths use "/" (a "\" also ends a folder name when reading).

// Joins a base folder (ending in "/") and a path; leading "../" groups of the
// path climb out of the base, "./" is the base itself. A new heap string the caller frees with
// utFree, or null when the base has too few folders to climb.
char* utAddFilePaths(const char* path, const char* base);

// The name part: just after the last "/" or "\", or the whole path.
const char* utGetNameFromFilepath(const char* path);

// Just after the last "." of the name part, or null when the name has none.
const char* utGetFileExtension(const char* path);
