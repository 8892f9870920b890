#pragma once
// A Plugin with a live instance, created and destroyed through the
// PluginCallback_* functions as an adapter does, with the fake host reset.
#include <gtest/gtest.h>

#include "core/corvane.h"
#include "tests/support/fake_plugin_host.h"

class CoreInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHost::Reset();
    plugin = PluginCallback_Create();
    ASSERT_NE(plugin, nullptr);
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    instance = plugin->instance;
    ASSERT_NE(instance, nullptr);
  }
  void TearDown() override {
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
  }
  Parameter& Param(i32 index) { return instance->params[index]; }

  Plugin* plugin = nullptr;
  Corvane* instance = nullptr;
};
