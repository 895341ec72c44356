#include "plugin/YPluginCreationInfo.h"

#include <gtest/gtest.h>

#include "system/YModule.h"

namespace {

TEST(YPluginCreationInfoTest, FindsTheRegisteredModuleWithoutRegardToCase) {
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  const YPluginCreationInfo info(YString("TARNWICK"), YString());
  EXPECT_EQ(info.module, module);
  EXPECT_EQ(info.productName, YString("TARNWICK"));
  EXPECT_TRUE(info.subName.IsEmpty());
  // A copy shares the module; it takes no reference of its own.
  const YPluginCreationInfo copy = info;
  EXPECT_EQ(copy.module, module);
  EXPECT_EQ(module->GetRefCount(), 1);
  YModuleDecRef(module);
}

TEST(YPluginCreationInfoTest, AnUnregisteredProductHasNoModule) {
  const YPluginCreationInfo info(YString("Nobody"), YString("Variant"));
  EXPECT_EQ(info.module, nullptr);
  EXPECT_EQ(info.subName, YString("Variant"));
}

}  // namespace
