// Finding and loading the zip reader module (zip_module.h) on first use.
#pragma once

#include "epub/zip_module.h"

#include <string>
#include <vector>

namespace lectorn {

struct TZipModuleLoad {
    const TLectornZipModule* Module = nullptr; // null when it could not be loaded
    std::string Error;                         // then why, in words a reader is shown
};

// The first of dirs that holds a module of this program's version.
TZipModuleLoad LoadZipModuleFrom(const std::vector<std::string>& dirs);

// Where the program looks: beside itself (so in its build folder), the module folder of an
// installed tree wherever that tree was moved, the installed module folder, and last, for a
// program inside the build tree (the tests and tools sit in folders of their own), the build's.
std::vector<std::string> ZipModuleDirs();

// The program's module, looked for once, on the first call (from any thread), and never
// unloaded.
const TZipModuleLoad& ZipModule();

} // namespace lectorn
