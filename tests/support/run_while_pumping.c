#include "tests/support/run_while_pumping.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int RunWhilePumping(const char* commandLine, void (*pump)(double seconds), double timeoutSeconds) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the child gets its copy as descriptor 3 only
  // The shell reports the command's status on descriptor 3, which the
  // command itself does not get (a lingering grandchild would hold the pipe).
  static const char tail[] = " 3>&-; echo $? >&3";
  size_t length = strlen(commandLine);
  char* line = (char*)malloc(length + sizeof tail);
  if (!line) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  memcpy(line, commandLine, length);
  memcpy(line + length, tail, sizeof tail);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);  // its own group, so that a kill reaches the command too
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  char* argv[] = {"/bin/sh", "-c", line, NULL};
  pid_t pid;
  int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  free(line);
  close(fds[1]);
  if (!spawned) {
    close(fds[0]);
    return 0;
  }
  fcntl(fds[0], F_SETFL, O_NONBLOCK);

  char status[16];
  size_t got = 0;
  int finished = 0;
  double deadline = Now() + timeoutSeconds;
  while (!finished && Now() < deadline) {
    ssize_t r = read(fds[0], status + got, sizeof status - 1 - got);
    if (r > 0) {
      got += (size_t)r;
      finished = status[got - 1] == '\n' || got == sizeof status - 1;
    } else if (r == 0) {
      finished = 1;  // the shell died without a status
    } else if (errno != EINTR) {
      pump(0.01);
    }
  }
  close(fds[0]);
  if (!finished) kill(-pid, SIGKILL);
  // Reaped here unless GNUstep got to it first (ECHILD).
  while (waitpid(pid, NULL, 0) < 0 && errno == EINTR) {
  }
  status[got] = 0;
  return finished && strcmp(status, "0\n") == 0;
}
