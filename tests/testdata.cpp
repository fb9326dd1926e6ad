#include "testdata.h"

#include <cstdlib>
#include <filesystem>

namespace lectorn::test {

const std::string& TestDataDir() {
    static const std::string dir = [] {
        const char* set = std::getenv("LECTORN_TESTDATA");
        return std::string(set && *set ? set : LECTORN_TESTDATA_DEFAULT);
    }();
    return dir;
}

bool HaveTestData() {
    static const bool have = [] {
        std::error_code ec;
        return std::filesystem::is_directory(TestDataDir(), ec);
    }();
    return have;
}

std::string TestData(std::string_view relative) {
    return TestDataDir() + "/" + std::string(relative);
}

} // namespace lectorn::test
