// Where tests and benchmarks find the shared test books and pictures: $LECTORN_TESTDATA when
// set, else the folder the build was configured with (../shared/testdata beside the
// checkout). tests/testdata.sh is the same rule for the scripts. A checkout without them still
// builds and passes: what needs them is skipped with kNoTestData.
#pragma once

#include <string>
#include <string_view>

namespace lectorn::test {

inline constexpr const char* kNoTestData =
    "test books not found (set LECTORN_TESTDATA or place them at ../shared/testdata)";

// The folder, whether or not it is there.
const std::string& TestDataDir();
// Whether the folder is there.
bool HaveTestData();
// A file or folder in it, by its path relative to the folder.
std::string TestData(std::string_view relative);

} // namespace lectorn::test

// The first statement of a test (or of its fixture's SetUp) that needs the shared test data.
#define LECTORN_NEEDS_TESTDATA()                                                                   \
    do {                                                                                           \
        if (!::lectorn::test::HaveTestData())                                                      \
            GTEST_SKIP() << ::lectorn::test::kNoTestData;                                          \
    } while (false)
