// For tests and benchmarks of the main window: a desktop that opens, plays and starts
// nothing, so that a link or a sound of a book never reaches the machine's own programs.
#pragma once

#include "app/desktop_services.h"

#include <string>
#include <vector>

namespace lectorn::test {

struct TNoDesktop : TDesktopServices {
    bool OpenUrl(const std::string&) override { return true; }
    void PlaySound(const std::string&) override {}
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void PlayMedia(const std::string&) override {}
    void StartSelf(const std::string&, int, int) override {}
};

} // namespace lectorn::test
