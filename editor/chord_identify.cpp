#include "editor/chord_identify.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <stdio.h>
#include "core/corvane.h"
#include "core/note_text.h"

namespace CvnChordIdentify {

struct ChordTemplateSet {
  i32 count;
  i32 first;
};

struct ChordTemplate {
  u8 noteCount;
  i8 steps[7];  // gaps between successive chord tones from the root, adding up to 12
  const char* name;
};

const ChordTemplateSet chordTemplateSets[5] = {
#define CHORD_TEMPLATE_SETS
#include "editor/chord_templates.inc"
#undef CHORD_TEMPLATE_SETS
};

const ChordTemplate chordTemplates[] = {
#define CHORD_TEMPLATE_ROWS
#include "editor/chord_templates.inc"
#undef CHORD_TEMPLATE_ROWS
};
static_assert(sizeof chordTemplates / sizeof chordTemplates[0] == 118, "118 chord templates");

constexpr i32 MinChordNotes = 3;
constexpr i32 MaxChordNotes = 7;
constexpr i32 MaxMatches = 20;
constexpr i64 NothingPending = INT64_MAX;
constexpr i64 AddedDelayMs = 30;
constexpr i64 ChangedDelayMs = 80;

int CompareInts(const void* a, const void* b) { return *(const i32*)a - *(const i32*)b; }

void WriteNoteList(char* text, const i32* classes, i32 n) {
  i32 at = snprintf(text, ChordTextSize, "(");
  for (i32 i = 0; i < n && at < ChordTextSize; i++)
    at += snprintf(text + at, (size_t)(ChordTextSize - at), i + 1 < n ? "%s, " : "%s) ", keyNames[classes[i]]);
}

}  // namespace CvnChordIdentify

void IdentifyChord(char* text, const i32* notes, i32 count) {
  using namespace CvnChordIdentify;
  if (!text) return;
  text[0] = 0;
  if (!notes || count <= 0) return;

  // Distinct pitch classes; the first one is the bass, as notes come lowest first.
  i32 p[12];
  i32 n = 0;
  bool seen[12] = {};
  for (i32 i = 0; i < count; i++) {
    i32 c = ((notes[i] % 12) + 12) % 12;
    if (!seen[c]) {
      seen[c] = true;
      p[n++] = c;
    }
  }
  i32 bass = p[0];
  qsort(p, (size_t)n, sizeof p[0], CompareInts);
  if (n < MinChordNotes || n > MaxChordNotes) {
    WriteNoteList(text, p, n);
    return;
  }

  i32 gaps[MaxChordNotes];
  i32 b = 0;
  for (i32 i = 0; i < n; i++) {
    i32 g = p[(i + 1) % n] - p[i];
    gaps[i] = g < 0 ? g + 12 : g;
    if (p[i] == bass) b = i;
  }

  // Each template is recorded with its first matching rotation only.
  i32 matchRotation[MaxMatches], matchRow[MaxMatches];
  i32 matches = 0;
  const ChordTemplateSet& set = chordTemplateSets[n - MinChordNotes];
  for (i32 t = 0; t < set.count && matches < MaxMatches; t++) {
    const ChordTemplate& row = chordTemplates[set.first + t];
    for (i32 r = 0; r < n; r++) {
      i32 k = 0;
      while (k < n && gaps[(r + k) % n] == row.steps[k]) k++;
      if (k == n) {
        matchRotation[matches] = r;
        matchRow[matches] = set.first + t;
        matches++;
        break;
      }
    }
  }
  if (matches == 0) {
    WriteNoteList(text, p, n);
    return;
  }

  // The chord in root position when a template gives one, the later template
  // winning; otherwise the first template that fits.
  i32 chosen = 0;
  for (i32 m = 0; m < matches; m++)
    if (matchRotation[m] == b) chosen = m;
  if (matchRotation[chosen] != b) chosen = 0;
  i32 root = p[matchRotation[chosen]];
  const char* name = chordTemplates[matchRow[chosen]].name;
  if (root == bass)
    snprintf(text, ChordTextSize, "%s %s\n", keyNames[root], name);
  else
    snprintf(text, ChordTextSize, "%s %s (bass %s)\n", keyNames[root], name, keyNames[bass]);
}

void ChordIdentifyStep(Corvane* cv) {
  using namespace CvnChordIdentify;
  VexilContext* ctx = &cv->gui;
  i64 now = ctx->nowMs;
  bool added = false;
  if (TakeHeldNotesChanged(cv, &added)) {
    // Notes of one chord arrive one after another: wait for the rest.
    cv->chordIdentifyTime = now + (added ? AddedDelayMs : ChangedDelayMs);
    Vexil::AbsSetRedrawAtTime(ctx, cv->chordIdentifyTime);
    return;
  }
  if (now <= cv->chordIdentifyTime) {
    Vexil::AbsSetRedrawAtTime(ctx, cv->chordIdentifyTime);
    return;
  }
  cv->heldNoteCount = CopyHeldNotes(cv, cv->heldNotes);
  // With every note released the last name stays on display.
  if (cv->heldNoteCount > 0) {
    IdentifyChord(cv->lastChordText, cv->heldNotes, cv->heldNoteCount);
    cv->lastChordTime = now;
  }
  cv->chordIdentifyTime = NothingPending;
}
