// The checks and the case loop of the test programs that run without
// GoogleTest (the cross-built ones, under wine): a failed check prints its
// case, place and expression, and a case with any failed check fails.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

inline int checksFailed = 0;  // in the running case
inline const char* caseName = "";

#define CHECK(cond)                                                           \
  do {                                                                        \
    if (!(cond)) {                                                            \
      checksFailed++;                                                         \
      printf("  FAIL %s (%s:%d): %s\n", caseName, __FILE__, __LINE__, #cond); \
    }                                                                         \
  } while (0)
#define CHECK_EQ(a, b)                                                                                      \
  do {                                                                                                      \
    long long a_ = (long long)(a), b_ = (long long)(b);                                                     \
    if (a_ != b_) {                                                                                         \
      checksFailed++;                                                                                       \
      printf("  FAIL %s (%s:%d): %s == %s (%lld, %lld)\n", caseName, __FILE__, __LINE__, #a, #b, a_, b_); \
    }                                                                                                       \
  } while (0)

struct CheckedCase {
  const char* name;
  void (*run)();
};

// Runs the cases (only the one named `only`, when given), each after
// `beforeEach`, printing a line per case and then the totals. Returns the
// program's exit status.
template <size_t N>
int RunCheckedCases(const CheckedCase (&cases)[N], const char* only = nullptr, void (*beforeEach)() = nullptr) {
  int passed = 0, failed = 0;
  for (const CheckedCase& c : cases) {
    if (only && strcmp(only, c.name) != 0) continue;
    caseName = c.name;
    checksFailed = 0;
    if (beforeEach) beforeEach();
    c.run();
    if (checksFailed) failed++; else passed++;
    printf("%s %s\n", checksFailed ? "FAILED" : "ok    ", c.name);
  }
  if (passed + failed == 0) {
    printf("no case named %s\n", only ? only : "(none)");
    return 1;
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
