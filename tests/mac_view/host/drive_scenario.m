// The editor driven as a user would, with real X input from xdotool: what
// the user does must reach the host as parameter edits and show in the
// editor's pixels.
#include <math.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include "tests/mac_view/host/mac_editor_host.h"

// Where the editor's controls lie at 800 x 515, in pixels from its top left.
enum {
  BypassX = 763, BypassY = 27,
  MidiChannelX = 752, MidiChannelY = 58,
  SavePresetX = 549, SavePresetY = 27,
  PickerX = 680, PickerY = 200,           // the chord picker's list
  PickerThumbX = 787,                     // its scrollbar
  C3KeyX = 250, C3KeyY = 495,             // the on-screen keyboard's C3, note 60
  MenuX = 167, MenuY = 27,
  GuiSizeX = 200, GuiSizeY = 57,          // in the open Menu
  LargeX = 560, LargeY = 141,             // "5 (Large)" 960 x 618 in GUI Size
  MediumX = 560, MediumY = 103,           // "3 (Medium)" 800 x 515
};

static void PointerAway(void) { Xdo("mousemove --sync 1270 1010"); }

// The mean row of the scrollbar thumb's pixels in one column, or -1.
static double ThumbRow(const Shot* shot, int x) {
  double sum = 0;
  int n = 0;
  for (int y = 115; y < 433 && y < shot->height; y++) {
    const unsigned char* p = shot->rgb + ((size_t)y * shot->width + x) * 3;
    if (abs(p[0] - 168) < 8 && abs(p[1] - 176) < 8 && abs(p[2] - 176) < 8) {
      sum += y;
      n++;
    }
  }
  return n ? sum / n : -1;
}

// The editor's top bar is light in the default theme: a picture whose top
// left corner is dark is drawn out of place.
static int TopLeftIsLight(const Shot* shot) {
  if (!shot->rgb || shot->width < 20 || shot->height < 20) return 0;
  const unsigned char* p = shot->rgb + ((size_t)8 * shot->width + 8) * 3;
  return p[0] > 160 && p[1] > 160 && p[2] > 160;
}

// The note-ons (velocity above 0) and note-offs of one note in the host's MIDI output from `from`.
static void CountNote(int note, int from, int* ons, int* offs) {
  *ons = *offs = 0;
  for (int i = from; i < host.midiOutCount; i++) {
    const unsigned char* m = host.midiOut[i];
    if (m[1] != note) continue;
    if ((m[0] & 0xF0) == 0x90 && m[2] > 0) (*ons)++;
    if ((m[0] & 0xF0) == 0x80 || ((m[0] & 0xF0) == 0x90 && m[2] == 0)) (*offs)++;
  }
}

// Picks a GUI size from the Menu; sizes are at the editor's 800 x 515 layout, scaled.
static void PickGuiSize(NSView* view, double scale, int x, int y) {
  XdoClickAt(view, (int)(MenuX * scale), (int)(MenuY * scale));
  Pump(0.3);
  XdoClickAt(view, (int)(GuiSizeX * scale), (int)(GuiSizeY * scale));
  Pump(0.3);
  XdoClickAt(view, (int)(x * scale), (int)(y * scale));
  Pump(0.5);
  PointerAway();
  Pump(0.3);
}

static int ParamIndexByName(const char* name) {
  for (int i = 0; i < host.effect->numParams; i++) {
    char text[64] = "";
    Dispatch(effGetParamName, i, 0, text, 0);
    if (strcmp(text, name) == 0) return i;
  }
  return -1;
}

// The first call with the opcode and parameter index from position `from`, or -1.
static int FindCall(VstInt32 opcode, VstInt32 index, int from) {
  for (int i = from; i < host.callCount; i++) {
    if (host.calls[i].opcode == opcode && host.calls[i].index == index) return i;
  }
  return -1;
}

static int LastCall(VstInt32 opcode, VstInt32 index, int from) {
  int last = -1;
  for (int i = from; i < host.callCount; i++) {
    if (host.calls[i].opcode == opcode && host.calls[i].index == index) last = i;
  }
  return last;
}


static int ShotsDiffer(NSView* view, const Shot* before, int x, int y, int w, int h, int atLeast) {
  Shot now = HostShoot(view);
  int n = ShotDifference(before, &now, x, y, w, h);
  ShotFree(&now);
  return n >= atLeast;
}

static void ClickBypass(NSView* view, int bypass, float expected) {
  int from = host.callCount;
  Shot before = HostShoot(view);
  XdoClickAt(view, BypassX, BypassY);
  // The edit reaches the host with the editor's next frames: on a loaded
  // machine that can take a while, so wait for it (bounded), then for the redraw.
  int at = -1;
  for (int i = 0; i < 200 && at < 0; i++) {
    Pump(0.05);
    at = FindCall(audioMasterAutomate, bypass, from);
  }
  Pump(0.3);
  char what[128];
  snprintf(what, sizeof what, "a click on the bypass switch tells the host Bypass = %g", expected);
  Check(at >= 0 && host.calls[at].opt == expected, what);
  Check(host.effect->getParameter(host.effect, bypass) == expected, "... and the host reads that value back");
  Check(ShotsDiffer(view, &before, BypassX - 25, BypassY - 12, 50, 24, 40), "... and the switch is drawn anew");
  ShotFree(&before);
}

int RunDrive(void) {
  HostNewEffect();
  Dispatch(effOpen, 0, 0, NULL, 0);
  host.window = HostNewWindow(800, 515);
  host.parent = HostNewParent(host.window);
  host.processing = 1;
  host.canSizeWindow = 1;
  host.acceptSize = 1;
  Check(Dispatch(effEditOpen, 0, 0, host.parent, 0) == 1, "effEditOpen answers 1");
  NSView* view = HostRetainEditorView(host.parent);
  PointerAway();
  Pump(1.5);
  // Clicks count only once the editor shows: wait (bounded) for its top bar.
  for (int i = 0; i < 100; i++) {
    Shot shot = HostShoot(view);
    int shown = TopLeftIsLight(&shot);
    ShotFree(&shot);
    if (shown) break;
    Pump(0.1);
  }
  int bypass = ParamIndexByName("Bypass");
  int midiChannel = ParamIndexByName("MidiCh");
  Check(bypass >= 0 && midiChannel >= 0, "the host finds the Bypass and MidiCh parameters");

  // A click on a control.
  ClickBypass(view, bypass, 1.0f);
  ClickBypass(view, bypass, 0.0f);

  // A drag upwards on the MIDI channel field: begin, rising values, end.
  int from = host.callCount;
  XdoMoveTo(view, MidiChannelX, MidiChannelY);
  Pump(0.1);
  Xdo("mousedown 1");
  Pump(0.1);
  for (int step = 1; step <= 12; step++) {
    XdoMoveTo(view, MidiChannelX, MidiChannelY - step * 10);
    Pump(0.06);
  }
  Xdo("mouseup 1");
  Pump(0.3);
  int begin = FindCall(audioMasterBeginEdit, midiChannel, from);
  int firstValue = FindCall(audioMasterAutomate, midiChannel, from);
  int lastValue = LastCall(audioMasterAutomate, midiChannel, from);
  int end = FindCall(audioMasterEndEdit, midiChannel, from);
  Check(begin >= 0 && firstValue > begin, "a drag on the MIDI channel field begins an edit before its first value");
  int rising = firstValue >= 0 && lastValue > firstValue && host.calls[lastValue].opt > host.calls[firstValue].opt;
  for (int i = firstValue; rising && i < lastValue; i++) {
    if (host.calls[i].opcode != audioMasterAutomate || host.calls[i].index != midiChannel) continue;
    int next = FindCall(audioMasterAutomate, midiChannel, i + 1);
    if (next >= 0 && host.calls[next].opt < host.calls[i].opt) rising = 0;
  }
  Check(rising, "... sends rising values while the pointer goes up");
  Check(end > lastValue && lastValue >= 0, "... and ends the edit after the last value");
  printf("  drag: %d values, last %.3f\n", HostCountCalls(audioMasterAutomate, from), lastValue >= 0 ? host.calls[lastValue].opt : -1);

  // Typing into the field: a double click focuses it, the digits and Return set it.
  from = host.callCount;
  XdoMoveTo(view, MidiChannelX, MidiChannelY);
  Pump(0.1);
  Xdo("mousedown 1 sleep 0.04 mouseup 1 sleep 0.06 mousedown 1 sleep 0.04 mouseup 1");
  Pump(0.3);
  Xdo("type 7");
  Pump(0.2);
  Xdo("key Return");
  Pump(0.4);
  char display[32] = "";
  Dispatch(effGetParamDisplay, midiChannel, 0, display, 0);
  printf("  typed: MidiCh shows \"%s\"\n", display);
  Check(strcmp(display, "7") == 0, "typing 7 and Return into the MIDI channel field sets channel 7");
  int typed = LastCall(audioMasterAutomate, midiChannel, from);
  Check(typed >= 0 && fabsf(host.calls[typed].opt - 6.0f / 15.0f) < 1e-4f, "... and the host hears the new value");

  // The wheel: a tooltip shown by hovering goes when the wheel turns. The
  // tooltip lies below and right of the pointer.
  PointerAway();
  Pump(0.5);
  Shot plain = HostShoot(view);
  XdoMoveTo(view, SavePresetX, SavePresetY);
  Pump(1.5);
  Shot tip = HostShoot(view);
  const int tipX = SavePresetX + 10, tipY = SavePresetY + 12, tipW = 190, tipH = 34;
  Check(ShotDifference(&plain, &tip, tipX, tipY, tipW, tipH) > tipW * tipH / 3,
        "hovering over Save Preset shows its tooltip");
  Xdo("click 5");
  Check(ShotsDiffer(view, &tip, tipX, tipY, tipW, tipH, tipW * tipH / 3), "turning the wheel hides it");
  ShotFree(&plain);
  ShotFree(&tip);

  // The wheel over the chord picker scrolls its list: up towards its start.
  XdoMoveTo(view, PickerX, PickerY);
  Pump(0.2);
  Shot list = HostShoot(view);
  double before = ThumbRow(&list, PickerThumbX);
  // One notch is one unit of scrolling here (GNUstep's deltaY of a wheel
  // button): ten of them move the list by ten pixels.
  Xdo("click --repeat 10 --delay 30 4");
  Pump(0.3);
  Shot up = HostShoot(view);
  double afterUp = ThumbRow(&up, PickerThumbX);
  Xdo("click --repeat 20 --delay 30 5");
  Pump(0.3);
  Shot down = HostShoot(view);
  double afterDown = ThumbRow(&down, PickerThumbX);
  printf("  wheel: scrollbar thumb at row %.1f, %.1f after up, %.1f after down\n", before, afterUp, afterDown);
  Check(before > 0 && afterUp > 0 && afterUp < before - 2, "the wheel turned up scrolls the chord picker up");
  Check(afterDown > afterUp + 2, "turned down it scrolls down");
  ShotFree(&list);
  ShotFree(&up);
  ShotFree(&down);

  // A key of the on-screen keyboard: its note, harmonised, leaves through the host's MIDI output.
  int midiFrom = host.midiOutCount;
  XdoMoveTo(view, C3KeyX, C3KeyY);
  Pump(0.1);
  Xdo("mousedown 1");
  Pump(0.4);
  int ons, offs;
  CountNote(60, midiFrom, &ons, &offs);
  Check(ons == 1 && offs == 0, "pressing the keyboard's C3 sends note 60 out through the host");
  Check(host.midiOutCount - midiFrom >= 2, "... with its chord");
  Xdo("mouseup 1");
  Pump(0.4);
  CountNote(60, midiFrom, &ons, &offs);
  Check(offs == 1, "releasing the key ends the note");

  // MIDI sent in shows: the sounding notes on the keyboard, the chord's name in the top bar.
  PointerAway();
  Pump(1.5);
  Shot quiet = HostShoot(view);
  HostSendMidi(0x90, 64, 100);
  Pump(1.5);
  Check(ShotsDiffer(view, &quiet, 30, 445, 740, 55, 300), "a note sent in lights the keyboard's keys");
  Check(ShotsDiffer(view, &quiet, 230, 48, 285, 20, 40), "... and names its chord in the top bar");
  HostSendMidi(0x80, 64, 0);
  Pump(0.5);
  ShotFree(&quiet);

  // A GUI size the host takes: it is asked, resizes its window, and the editor fills the new size.
  from = host.callCount;
  PickGuiSize(view, 1.0, LargeX, LargeY);
  int ask = FindCall(audioMasterCanDo, 0, from);
  int size = FindCall(audioMasterSizeWindow, 960, from);
  Check(ask >= 0 && size > ask && host.calls[size].value == 618, "GUI size Large asks the host to size its window to 960 x 618");
  NSSize viewSize = [view frame].size;
  Check(viewSize.width == 960 && viewSize.height == 618, "... and the editor view becomes 960 x 618");
  Shot large = HostShoot(view);
  Shot emptied = large;
  emptied.rgb = calloc((size_t)large.width * large.height, 3);
  Check(ShotDifference(&emptied, &large, 880, 540, 80, 78) > 2000, "... drawn to its far corner");
  Check(TopLeftIsLight(&large), "... with its top bar at the top left");
  free(emptied.rgb);
  ShotFree(&large);

  // Back to Medium, then a host that cannot size: the plug-in grows the host's view, top edge kept.
  PickGuiSize(view, 1.2, MediumX, MediumY);
  Check(NSEqualSizes([view frame].size, NSMakeSize(800, 515)), "GUI size Medium brings the editor back to 800 x 515");
  host.canSizeWindow = 0;
  from = host.callCount;
  NSRect parentBefore = [host.parent frame];
  PickGuiSize(view, 1.0, LargeX, LargeY);
  NSRect parentAfter = [host.parent frame];
  Check(FindCall(audioMasterSizeWindow, 960, from) < 0, "a host that cannot size is not asked to");
  Check(parentAfter.size.width == 960 && parentAfter.size.height == 618, "... its view grows to 960 x 618");
  Check(NSMaxY(parentAfter) == NSMaxY(parentBefore) && parentAfter.origin.x == parentBefore.origin.x,
        "... keeping its top edge");
  Check(NSEqualSizes([view frame].size, NSMakeSize(960, 618)), "... and the editor view follows");
  Shot grown = HostShoot(view);
  Check(TopLeftIsLight(&grown), "... drawn with its top bar at the top left");
  ShotFree(&grown);

  PointerAway();
  [view release];
  Dispatch(effEditClose, 0, 0, NULL, 0);
  Dispatch(effClose, 0, 0, NULL, 0);
  host.effect = NULL;
  printf("%s\n", failures ? "drive: FAILED" : "drive: passed");
  return failures ? 1 : 0;
}
