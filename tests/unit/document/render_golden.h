// Comparison of a painted picture with a reviewed one in tests/render/.
#pragma once

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lectorn::test {

// Compares with tests/render/<name>.png: at most 0.5% of the pixels may differ by more than
// 48 in a channel (antialiasing differences between font rasterisers).
inline void ExpectLooksLike(const TBitmap& actual, const std::string& name) {
    const std::string golden = std::string(LECTORN_SOURCE_DIR) + "/tests/render/" + name + ".png";
    if (std::getenv("UPDATE_GOLDENS")) {
        ASSERT_TRUE(actual.SaveToPng(golden));
        return;
    }
    std::filesystem::create_directories("render-actual");
    actual.SaveToPng("render-actual/" + name + ".png");
    TBitmap expected;
    std::string bytes;
    ASSERT_TRUE(expected.LoadFromPngFile(golden)) << "missing golden " << golden;
    ASSERT_EQ(expected.Width(), actual.Width());
    ASSERT_EQ(expected.Height(), actual.Height());
    int differing = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const TColor a = actual.Pixel(x, y), e = expected.Pixel(x, y);
            if (std::abs(GetRValue(a) - GetRValue(e)) > 48 ||
                std::abs(GetGValue(a) - GetGValue(e)) > 48 ||
                std::abs(GetBValue(a) - GetBValue(e)) > 48)
                ++differing;
        }
    EXPECT_LE(differing, actual.Width() * actual.Height() / 200) << name;
}

} // namespace lectorn::test
