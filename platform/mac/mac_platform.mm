// Set-up and teardown of the macOS layer, clocks, debug messages and the
// services that are stubs on macOS.
#include "platform/mac/mac_os_layer.h"

#include <mach/mach_time.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/time.h>

#include "base/ut_memory.h"

extern "C" i64 PlatformWallClockMs(void) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return (i64)now.tv_sec * 1000 + (i64)now.tv_usec / 1000;
}

extern "C" void PlatformInit(Platform* platform) {
  OSLayer* os = (OSLayer*)utCalloc(1, sizeof(OSLayer));
  if (!os) return;
  os->ready = 1;
  platform->os = os;
  platform->startTimeMs = PlatformWallClockMs();
  os->timerController = [[TimerController alloc] init];
}

extern "C" void PlatformShutdown(Platform* platform) {
  OSLayer* os = platform->os;
  if (!os) return;
  // A view the host still holds (one made before the instance existed, say)
  // must not keep pointing at the record freed here.
  if (os->closeView && (os->view || os->parentView)) os->closeView(platform);
  if (os->timerController) {
    [os->timerController invalidateTimers];
    [os->timerController release];
    os->timerController = nil;
  }
  utFree(os);
  platform->os = nullptr;
}

extern "C" u64 PlatformPrecisionTimeCounter(void) { return mach_absolute_time(); }

extern "C" i64 PlatformPrecisionTimeDifference(u64 counter) {
  static mach_timebase_info_data_t timebase;
  if (timebase.denom == 0) mach_timebase_info(&timebase);
  u64 now = mach_absolute_time();
  // A counter from the future (a caller's stale value) counts as now.
  if (now < counter) return 0;
  return (i64)((f64)(now - counter) * (f64)timebase.numer / (f64)timebase.denom * 0.001);
}

extern "C" f32 PlatformGetIdleTimeSecs(void) { return 0; }

// The engine keeps its own exclusion: the mutexes are not used on macOS.
extern "C" PlatformMutex PlatformCreateMutex(void) { return nullptr; }
extern "C" void PlatformEnterMutex(PlatformMutex) {}
extern "C" void PlatformLeaveMutex(PlatformMutex) {}
extern "C" void PlatformDestroyMutex(PlatformMutex) {}

extern "C" void PlatformMsg(const char* format, ...) {
  static char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  printf("%s", text);
}

extern "C" void PlatformAbortMsg(const char*, ...) {}
extern "C" void PlatformSetCursor(Platform*, i32) {}
