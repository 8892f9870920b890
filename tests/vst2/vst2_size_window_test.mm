// The macOS VST2 build's editor-size request: the host is asked first, and a
// host that cannot or will not resize leaves it to the plug-in, which grows
// the host's parent view and keeps its top edge.
#import <Cocoa/Cocoa.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "core/corvane.h"
#include "formats/vst2/vst2_layer.h"
#include "platform/mac/mac_os_layer.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\n";
}

// A host's container that counts y downwards, as many hosts' views do.
@interface SizeTestFlippedContainer : NSView
@end
@implementation SizeTestFlippedContainer
- (BOOL)isFlipped {
  return YES;
}
@end

namespace {

struct SizeHost {
  VstIntPtr canDoAnswer = 0;
  VstIntPtr sizeAnswer = 0;
  std::vector<VstInt32> opcodes;
  VstInt32 sizeIndex = -1;
  VstIntPtr sizeValue = -1;
};
SizeHost sizeHost;

VstIntPtr VSTCALLBACK SizeRecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
  sizeHost.opcodes.push_back(opcode);
  if (opcode == audioMasterCanDo) return ptr && strcmp((const char*)ptr, "sizeWindow") == 0 ? sizeHost.canDoAnswer : 0;
  if (opcode == audioMasterSizeWindow) {
    sizeHost.sizeIndex = index;
    sizeHost.sizeValue = value;
    return sizeHost.sizeAnswer;
  }
  return 0;
}

class VST2SizeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CORVANE_APPSUPPORT_DIR", "/tmp", 0);
    sizeHost = SizeHost();
  }
  void Open(audioMasterCallback host) {
    effect = VSTPluginMain(host);
    ASSERT_NE(effect, nullptr);
    plugin = VSTPluginOf(effect);
  }
  // The host's view as effEditOpen would hold it.
  void GiveParent() {
    parent = [[NSView alloc] initWithFrame:NSMakeRect(10, 100, 800, 515)];
    plugin->platform.os->parentView = [parent retain];
  }
  void Close() {
    if (plugin && plugin->platform.os && plugin->platform.os->parentView) {
      [plugin->platform.os->parentView release];
      plugin->platform.os->parentView = nil;
    }
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    effect = nullptr;
    plugin = nullptr;
    [parent release];
    parent = nil;
  }
  void TearDown() override { Close(); }
  void ExpectNewSizeRecorded() {
    EXPECT_EQ(plugin->platform.width, 960);
    EXPECT_EQ(plugin->platform.height, 618);
    ERect* rect = nullptr;
    ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0), 1);
    EXPECT_EQ(VSTLayerOf(plugin)->editorRect.bottom, 618);
    EXPECT_EQ(VSTLayerOf(plugin)->editorRect.right, 960);
  }

  AEffect* effect = nullptr;
  Plugin* plugin = nullptr;
  NSView* parent = nil;
};

TEST_F(VST2SizeWindow, TheHostIsAskedFirstAndOnlyARefusalResizesTheParentView) {
  struct Case {
    const char* what;
    VstIntPtr canDo;
    VstIntPtr sizeAnswer;
    bool sizeRequested;
    bool parentResized;
  } cases[] = {
      {"host cannot size", 0, 1, false, true},
      {"host can size", 1, 1, true, false},
      {"host answers -1 to the query", -1, 1, true, false},
      {"host refuses the size request", 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Close();
    sizeHost = SizeHost();
    sizeHost.canDoAnswer = c.canDo;
    sizeHost.sizeAnswer = c.sizeAnswer;
    Open(SizeRecordingHost);
    GiveParent();
    sizeHost.opcodes.clear();

    EXPECT_EQ(Plugin_SizeWindow(plugin, 960, 618), 1);

    ASSERT_FALSE(sizeHost.opcodes.empty());
    EXPECT_EQ(sizeHost.opcodes[0], audioMasterCanDo);
    bool requested = sizeHost.sizeIndex != -1;
    EXPECT_EQ(requested, c.sizeRequested);
    if (requested) {
      EXPECT_EQ(sizeHost.sizeIndex, 960);
      EXPECT_EQ(sizeHost.sizeValue, 618);
    }
    NSRect frame = [parent frame];
    if (c.parentResized) {
      EXPECT_EQ(frame.size.width, 960);
      EXPECT_EQ(frame.size.height, 618);
      EXPECT_EQ(frame.origin.x, 10);
      EXPECT_EQ(frame.origin.y + frame.size.height, 100 + 515) << "top edge moved";
    } else {
      EXPECT_TRUE(NSEqualRects(frame, NSMakeRect(10, 100, 800, 515)));
    }
    ExpectNewSizeRecorded();
  }
}

TEST_F(VST2SizeWindow, WithoutAHostCallbackOrParentOnlyTheRecordedSizeChanges) {
  Open(nullptr);
  EXPECT_EQ(Plugin_SizeWindow(plugin, 960, 618), 1);
  ExpectNewSizeRecorded();

  // A shrink with a parent and no host: the parent shrinks, top edge kept.
  GiveParent();
  [parent setFrame:NSMakeRect(0, 50, 960, 618)];
  EXPECT_EQ(Plugin_SizeWindow(plugin, 640, 412), 1);
  NSRect frame = [parent frame];
  EXPECT_EQ(frame.size.width, 640);
  EXPECT_EQ(frame.size.height, 412);
  EXPECT_EQ(frame.origin.y + frame.size.height, 50 + 618);
  EXPECT_EQ(plugin->platform.width, 640);
  EXPECT_EQ(plugin->platform.height, 412);
}

}  // namespace

// In a container that counts y downwards the origin is the top edge already:
// the parent grows downwards with its origin kept.
TEST_F(VST2SizeWindow, InAFlippedContainerTheParentKeepsItsTopEdge) {
  Open(nullptr);
  GiveParent();
  SizeTestFlippedContainer* container = [[SizeTestFlippedContainer alloc] initWithFrame:NSMakeRect(0, 0, 1200, 1000)];
  [container addSubview:parent];
  EXPECT_EQ(Plugin_SizeWindow(plugin, 960, 618), 1);
  NSRect frame = [parent frame];
  EXPECT_EQ(frame.size.width, 960);
  EXPECT_EQ(frame.size.height, 618);
  EXPECT_EQ(frame.origin.x, 10);
  EXPECT_EQ(frame.origin.y, 100) << "top edge moved";
  [parent removeFromSuperview];
  [container release];
}
