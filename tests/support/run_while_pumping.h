// Runs a shell command (xdotool, in the GUI test hosts) while the caller's
// event loop keeps going: an X client that stops taking its events holds back
// the very input the command sends.
#pragma once
#ifdef __cplusplus
extern "C" {
#endif

// Returns 1 when the command exited with 0; 0 when it failed, could not be
// started or was killed after timeoutSeconds. The exit status comes through
// a pipe, not waitpid: GNUstep reaps every child once it has started a task
// of its own (gdnc, on a machine where none runs yet).
int RunWhilePumping(const char* commandLine, void (*pump)(double seconds), double timeoutSeconds);

#ifdef __cplusplus
}
#endif
