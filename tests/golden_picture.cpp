/*
 * Checks a painted picture against a stored PNG pixel by pixel, or stores it as the new one and
 * compares nothing. Sizes are compared first, because the walk reads both pictures at the same
 * coordinates. A mismatch is reported without ending the calling test.
 */
#include "golden_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace lectorn::test {

void ExpectLooksLike(const TBitmap& actual, const std::string& name) {
    const std::string golden = std::string(LECTORN_SOURCE_DIR) + "/tests/render/" + name + ".png";
    // Being set is enough: even an empty value or 0 rewrites the picture.
    if (std::getenv("UPDATE_GOLDENS")) {
        ASSERT_TRUE(actual.SaveToPng(golden));
        return;
    }
    TBitmap expected;
    ASSERT_TRUE(expected.LoadFromPngFile(golden)) << "missing golden " << golden;
    const std::filesystem::path outDir = std::filesystem::absolute("render-actual");
    std::filesystem::create_directories(outDir);
    const std::string actualPath = (outDir / (name + ".png")).string();
    const std::string diffPath = (outDir / (name + "-diff.png")).string();
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
        actual.SaveToPng(actualPath);
        ADD_FAILURE() << name << ": painted " << actual.Width() << "x" << actual.Height()
                      << ", reviewed " << expected.Width() << "x" << expected.Height()
                      << "; painted picture in " << actualPath;
        return;
    }
    TBitmap diff(actual.Width(), actual.Height());
    int differing = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const TColor a = actual.Pixel(x, y), e = expected.Pixel(x, y);
            const bool differs = std::abs(GetRValue(a) - GetRValue(e)) > 48 ||
                                 std::abs(GetGValue(a) - GetGValue(e)) > 48 ||
                                 std::abs(GetBValue(a) - GetBValue(e)) > 48;
            differing += differs;
            // Squeezes the brightness into 192 to 255, so red stands out: black gives 192, white
            // 192 + 765 / 12 = 255.
            const int grey = 192 + (GetRValue(e) + GetGValue(e) + GetBValue(e)) / 12;
            diff.SetPixel(x, y, differs ? RGB(255, 0, 0) : RGB(grey, grey, grey));
        }
    // A 200 by 100 picture may have 100 differing pixels; 101 fail. Below 200 pixels in total the
    // division gives 0 and one is too many.
    if (differing > actual.Width() * actual.Height() / 200) {
        actual.SaveToPng(actualPath);
        diff.SaveToPng(diffPath);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from " << golden
                      << "; painted picture in " << actualPath << ", differences in " << diffPath;
    }
}

} // namespace lectorn::test
