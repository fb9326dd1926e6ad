// Process-wide state that a test changes is put back however the test ends: a failed ASSERT
// returns early and an exception unwinds, and the next test of the same program must not
// inherit what was set.
#pragma once

#include "platform/screen.h"
#include "util/display_palette.h"
#include "util/process_objects.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lectorn::test {

// Runs its function when it goes out of scope.
template <class F> class TAtScopeExit {
public:
    explicit TAtScopeExit(F f) : FRun(std::move(f)) {}
    ~TAtScopeExit() { FRun(); }
    TAtScopeExit(const TAtScopeExit&) = delete;
    TAtScopeExit& operator=(const TAtScopeExit&) = delete;

private:
    F FRun;
};

// An environment variable as it was when this was made, put back by Restore or at the end of
// the scope.
class TSavedEnvironmentVariable {
public:
    explicit TSavedEnvironmentVariable(const char* name) : FName(name) {
        if (const char* value = std::getenv(name))
            FValue = value;
    }
    ~TSavedEnvironmentVariable() { Restore(); }
    TSavedEnvironmentVariable(const TSavedEnvironmentVariable&) = delete;
    TSavedEnvironmentVariable& operator=(const TSavedEnvironmentVariable&) = delete;
    void Restore() const {
        if (FValue)
            setenv(FName, FValue->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FValue;
};

// A 256-colour screen, with its display palette, while it lives.
class T256ColourScreen {
public:
    T256ColourScreen() : FDepth(ScreenColorDepth), FPalette(std::move(DisplayPalette)) {
        ScreenColorDepth = 8;
        DisplayPalette =
            std::make_unique<TPaletteEntries>(BuildDisplayPalette(SystemPaletteEntries()));
    }
    ~T256ColourScreen() {
        ScreenColorDepth = FDepth;
        DisplayPalette = std::move(FPalette);
    }
    T256ColourScreen(const T256ColourScreen&) = delete;
    T256ColourScreen& operator=(const T256ColourScreen&) = delete;

private:
    int FDepth;
    std::unique_ptr<TPaletteEntries> FPalette;
};

} // namespace lectorn::test
