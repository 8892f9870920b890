// The preset dialogs on macOS: NSOpenPanel and NSSavePanel, run modally.
#include "editor/file_dialogs.h"

#include "platform/mac/mac_os_layer.h"

#include "base/ut_string.h"

namespace {

// The answer of the last dialog, owned here (see editor/file_dialogs.h).
String macDialogAnswer{};

// "*.corvane" becomes the file type "corvane"; a pattern without "*." is
// taken as a type as it is.
NSArray* MacAllowedTypes(i32 count, const char* const* patterns) {
  NSMutableArray* types = [NSMutableArray array];
  for (i32 i = 0; i < count && patterns; i++) {
    const char* pattern = patterns[i];
    if (!pattern) continue;
    if (pattern[0] == '*' && pattern[1] == '.') pattern += 2;
    if (!pattern[0]) continue;
    NSString* type = [NSString stringWithUTF8String:pattern];
    if (type) [types addObject:type];
  }
  return [types count] > 0 ? types : nil;
}

// A default path names a folder (ending in "/") or a file in a folder.
void MacApplyDefaultPath(NSSavePanel* panel, const char* defaultPath) {
  if (!defaultPath || !defaultPath[0]) return;
  NSString* path = [NSString stringWithUTF8String:defaultPath];
  if (!path) return;
  BOOL folder = [path hasSuffix:@"/"];
  NSString* directory = folder ? path : [path stringByDeletingLastPathComponent];
  if ([directory length] > 0) [panel setDirectoryURL:[NSURL fileURLWithPath:directory isDirectory:YES]];
  if (!folder && [[path lastPathComponent] length] > 0) [panel setNameFieldStringValue:[path lastPathComponent]];
}

// Keeps the chosen file's path as the answer; null when there is none.
const char* MacAnswer(NSURL* url) {
  const char* path = url && [url isFileURL] ? [[url path] UTF8String] : nullptr;
  if (!path || !path[0] || !macDialogAnswer.Set(path)) return nullptr;
  return macDialogAnswer.CStr();
}

}  // namespace

// AppKit's panels show no filter description: the allowed types stand for it.
const char* OpenFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description, bool allowMultiple) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSOpenPanel* panel = [NSOpenPanel openPanel];
  if (title) [panel setTitle:[NSString stringWithUTF8String:title]];
  [panel setCanChooseFiles:YES];
  [panel setCanChooseDirectories:NO];
  // One file is loaded at a time: only the first of several would be used.
  [panel setAllowsMultipleSelection:NO];
  [panel setAllowedFileTypes:MacAllowedTypes(patternCount, patterns)];
  MacApplyDefaultPath(panel, defaultPath);
  const char* answer = nullptr;
  if ([panel runModal] == NSFileHandlingPanelOKButton) {
    NSArray* urls = [panel URLs];
    answer = MacAnswer([urls count] > 0 ? [urls objectAtIndex:0] : nil);
  }
  [pool release];
  return answer;
}

const char* SaveFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSSavePanel* panel = [NSSavePanel savePanel];
  if (title) [panel setTitle:[NSString stringWithUTF8String:title]];
  [panel setCanCreateDirectories:YES];
  [panel setAllowedFileTypes:MacAllowedTypes(patternCount, patterns)];
  [panel setAllowsOtherFileTypes:YES];
  MacApplyDefaultPath(panel, defaultPath);
  const char* answer = nullptr;
  if ([panel runModal] == NSFileHandlingPanelOKButton) answer = MacAnswer([panel URL]);
  [pool release];
  return answer;
}
