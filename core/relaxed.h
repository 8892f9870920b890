#pragma once
// Relaxed atomic access to plain fields of the instance that one thread
// writes while another reads them: host parameter changes and state loads
// against the engine, the engine against the editor. Each access is whole
// (never torn); it orders nothing else, which is all these fields need.
template <typename T>
inline T LoadRelaxed(const T& field) {
  T value;
  __atomic_load(&field, &value, __ATOMIC_RELAXED);
  return value;
}

template <typename T>
inline void StoreRelaxed(T& field, T value) {
  __atomic_store(&field, &value, __ATOMIC_RELAXED);
}

// An 8-byte text field (8-byte aligned) replaced as one word, so that two
// threads setting it at once leave one text or the other, never a mix.
inline void StoreTextRelaxed(char (&field)[8], const char (&text)[8]) {
  typedef unsigned long long __attribute__((may_alias)) TextWord;
  TextWord word;
  __builtin_memcpy(&word, text, sizeof word);
  __atomic_store_n((TextWord*)field, word, __ATOMIC_RELAXED);
}
