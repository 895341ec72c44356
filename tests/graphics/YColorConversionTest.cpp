#include "graphics/YColorConversion.h"

#include <gtest/gtest.h>

TEST(YColorConversion, Placeholder) { EXPECT_EQ(ColorToHex(YColor::FromRgba(255, 0, 0)), YString("FF0000FF")); }
