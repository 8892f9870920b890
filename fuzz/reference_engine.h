#pragma once
// A plain model of the harmonising engine for the fuzz target to compare the
// real one with: every step written the direct way (scans of all 128 notes,
// the scale mask recomputed with remainders, the constrain search one step at
// a time, the output stage as a pass of its own). It reads the instance's
// settings as they are before the real engine sees the same message and keeps
// its own ownership tables; the two must send exactly the same messages.
#include <string.h>

#include <vector>

#include "core/corvane.h"

namespace FuzzReference {

struct Engine {
  OutputNote outputNotes[128];
  bool outputHeld[16][128];
  Engine() {
    for (OutputNote& n : outputNotes) n = {false, false, -1};
    memset(outputHeld, 0, sizeof outputHeld);
  }

  static void Mask(const Corvane* cv, i32 active, bool mask[12]) {
    const HarmonyChannel& ch = cv->channels[active];
    i32 s = ClampedInt(ch.scale, 0, ScaleCount - 1), k = ClampedInt(ch.key, 0, 11);
    for (i32 i = 0; i < 12; i++) mask[i] = cv->scales[s].notes[(i - k + 12) % 12];
  }

  static bool IsKeyswitch(const Corvane* cv, i32 note) {
    for (const HarmonyChannel& ch : cv->channels) {
      f32 k = ch.keyswitchNote;
      if (ch.keyswitchOn && k >= 0.0f && k < 128.0f && (i32)k == note) return true;
    }
    return false;
  }

  i32 Constrain(i32 n, i32 interval, const bool mask[12], bool searchDown) {
    i32 q = ((n % 12) + 12) % 12, octave = (n - q) / 12;
    if (mask[q]) return n;
    static const i32 byClass[12] = {0, 1, -1, 1, -1, 1, 0, -1, 1, -1, 1, -1};
    i32 k = ((interval % 12) + 12) % 12;
    i32 direction = (interval >= 1 && interval <= 23 && byClass[k] != 0) ? byClass[k] : (searchDown ? -1 : 1);
    for (i32 step = 0; step < 12; step++) {
      q += direction;
      if (q > 11) { q = 0; octave++; }
      if (q < 0) { q = 11; octave--; }
      if (mask[q]) return 12 * octave + q;
    }
    return n;
  }

  static MidiMessage Off(i32 note, u8 velocity, i32 sampleOffset) {
    MidiMessage m;
    m.sampleOffset = sampleOffset;
    m.status = 0x80;
    m.data1 = (u8)note;
    m.data2 = velocity;
    return m;
  }

  // The messages the engine must send for m, in order.
  std::vector<MidiMessage> Process(const Corvane* cv, MidiMessage m) {
    std::vector<MidiMessage> out;
    if (m.status < 0x80) return out;
    m.data1 &= 0x7F;
    m.data2 &= 0x7F;
    u8 type = m.status & 0xF0;
    if (type == 0x90 && m.data2 > 0) {
      if (IsKeyswitch(cv, m.data1)) return out;
      i32 active = cv->activeChannel < 0 || cv->activeChannel > 3 ? 0 : cv->activeChannel;
      const HarmonyChannel& ch = cv->channels[active];
      bool mask[12];
      Mask(cv, active, mask);
      bool constrain = !cv->bypass && ch.constrainOn;
      for (i32 j = 0; j < 49; j++) {
        if (cv->bypass ? j != 24 : !ch.intervals[j]) continue;
        i32 n = m.data1 + j - 24;
        if (constrain) n = Constrain(n, j - 24, mask, cv->searchDown);
        if (n < 0 || n > 127) continue;
        OutputNote& o = outputNotes[n];
        if (o.on && !o.owned) continue;
        if (o.on && cv->retrigger) {
          out.push_back(Off(n, m.data2, m.sampleOffset));
          o.on = false;
        }
        if (!o.on) {
          MidiMessage on = m;
          on.data1 = (u8)n;
          out.push_back(on);
        }
        o = {true, true, m.data1};
      }
    } else if (type == 0x90 || type == 0x80) {
      for (i32 i = 0; i < 128; i++) {
        OutputNote& o = outputNotes[i];
        if (o.on && o.owned && o.sourceNote == m.data1) {
          out.push_back(Off(i, m.data2, m.sampleOffset));
          o = {false, false, -1};
        }
      }
    } else {
      if (type == 0xB0 && (m.data1 == 123 || m.data1 == 120)) {
        for (i32 i = 0; i < 128; i++) {
          if (!outputNotes[i].on) continue;
          out.push_back(Off(i, 0, m.sampleOffset));
          outputNotes[i] = {false, false, -1};
        }
      }
      out.push_back(m);
    }
    // Output stage: everything onto the output channel, note-offs where they sound.
    i32 c = ClampedInt((f32)cv->midiOutChannel, 1, 16) - 1;
    for (MidiMessage& o : out) {
      if (o.status >= 0xF0) continue;
      u8 t = o.status & 0xF0;
      i32 channel = c;
      if (t == 0x80) {
        if (!outputHeld[c][o.data1])
          for (i32 k = 0; k < 16; k++)
            if (outputHeld[k][o.data1]) { channel = k; break; }
        outputHeld[channel][o.data1] = false;
      } else if (t == 0x90) {
        outputHeld[c][o.data1] = true;
      }
      o.status = (u8)(t | channel);
    }
    return out;
  }
};

}  // namespace FuzzReference
