// Pictures compared with the reviewed ones in tests/render/ (UPDATE_GOLDENS=1 rewrites them).
#pragma once

#include "platform/bitmap.h"

#include <string>

namespace lectorn::test {

// Compares with tests/render/<name>.png: at most 0.5% of the pixels may differ by more than
// 48 in a channel (antialiasing differences between font rasterisers). On failure it writes
// what was painted and a diff picture (differing pixels red on a faded copy of the reviewed
// one) into render-actual/ in the test's working folder, and names both.
void ExpectLooksLike(const TBitmap& actual, const std::string& name);

} // namespace lectorn::test
