#pragma once
// The test host's shared records and helpers (plain Objective-C).
#import <Cocoa/Cocoa.h>

#include "stand-ins/vst2/vst2_interface.h"

enum { HostMaxCalls = 65536, HostMaxMidi = 4096 };

typedef struct {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
} HostCall;

typedef struct {
  AEffect* effect;
  NSWindow* window;
  NSView* parent;
  VstIntPtr canSizeWindow;  // the answer to the "sizeWindow" can-do query
  int acceptSize;           // audioMasterSizeWindow answers 1 and resizes
  int sizeRequests;
  int processing;           // the pump calls processReplacing
  int noteFlood;            // the pump plays a note on or off at every turn
  HostCall calls[HostMaxCalls];
  int callCount;
  unsigned char midiOut[HostMaxMidi][3];
  int midiOutCount;
} HostState;

typedef struct {
  int width, height;
  unsigned char* rgb;
} Shot;

// The frames the plug-in rendered since the last reset.
typedef struct {
  int count;
} HostFrames;

extern HostState host;
extern HostFrames frames;
void HostFramesReset(void);
extern int failures;

void Check(int ok, const char* what);
int HostCountCalls(VstInt32 opcode, int from);
AEffect* HostNewEffect(void);
VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
void HostSendMidi(unsigned char status, unsigned char data1, unsigned char data2);
NSWindow* HostNewWindow(int width, int height);
NSView* HostNewParent(NSWindow* window);
NSView* HostRetainEditorView(NSView* parent);
int HostSubviewCount(NSView* parent);
void Pump(double seconds);
NSRect HostViewOnScreen(NSView* view);
int Xdo(const char* command);
int XdoMoveTo(NSView* view, int x, int y);
int XdoClickAt(NSView* view, int x, int y);
Shot HostShoot(NSView* view);
void ShotFree(Shot* shot);
int ShotDifference(const Shot* a, const Shot* b, int x0, int y0, int w, int h);
int ShotSave(const Shot* shot, const char* path);

// The scenarios; each returns the process's exit status.
int HostRunScenario(int argc, char** argv);
int HostWriteConfig(const char* text);
int RunLifetime(void);
int RunShot(const char* path);
int RunPacing(void);
int RunDrive(void);
