// Built with the VST2 deliverable's definition: creation asks the host's
// vendor, product and version, once each and in that order.
#include <gtest/gtest.h>

#include "core/corvane.h"
#include "tests/support/fake_plugin_host.h"

TEST(HostQueriesTest, CreationAsksTheHostOnceEach) {
  FakeHost::Reset();
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  ASSERT_NE(plugin->instance, nullptr);
  std::vector<FakeHost::Call> calls = FakeHost::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, FakeHost::CallKind::GetHostVendorName);
  EXPECT_EQ(calls[1].kind, FakeHost::CallKind::GetHostProductName);
  EXPECT_EQ(calls[2].kind, FakeHost::CallKind::GetHostVersion);
  for (const FakeHost::Call& call : calls) EXPECT_EQ(call.plugin, plugin);

  // A second create message asks nothing more.
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  EXPECT_EQ(FakeHost::Calls().size(), 3u);
  PluginCallback_Destroy(plugin);
}
