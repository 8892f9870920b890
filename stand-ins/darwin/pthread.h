#pragma once
// Darwin's <pthread.h> declares pthread_main_np, which glibc lacks: true on
// the process's initial thread.
#include_next <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

static inline int pthread_main_np(void) { return syscall(SYS_gettid) == getpid(); }
