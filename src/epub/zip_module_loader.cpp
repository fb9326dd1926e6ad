/*
 * Finds the zip module on disk and gives out its function table. ZipModule runs the search once,
 * over the folders ZipModuleDirs lists in order of preference, and LoadZipModuleFrom takes the
 * first module that loads and accepts this program's version.
 */
#include "epub/zip_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace lectorn {

TZipModuleLoad LoadZipModuleFrom(const std::vector<std::string>& dirs) {
    TZipModuleLoad load;
    std::string looked;
    for (const std::string& dir : dirs) {
        const std::string path = dir + "/" + kZipModuleName;
        looked += (looked.empty() ? "" : ", ") + dir;
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            continue;
        // RTLD_NOW makes a missing symbol fail here, where it can be reported, rather than at a
        // later call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            load.Error = path + " cannot be loaded: " + (why ? why : "unknown error");
            continue;
        }
        const auto entry = reinterpret_cast<TZipModuleEntry>(dlsym(handle, "LectornZipModule"));
        load.Module = entry ? entry(kZipModuleVersion) : nullptr;
        if (load.Module) {
            // Drops the complaint about an earlier folder. The handle stays open, since the table
            // lies inside the module.
            load.Error.clear();
            return load;
        }
        // Another version's module, from an older build or install: look further.
        load.Error = path + " is not this version's";
        dlclose(handle);
    }
    // Empty only when no folder held the file; otherwise the last failure found is the one
    // reported.
    if (load.Error.empty())
        load.Error =
            std::string(kZipModuleName) + " is nowhere to be found (looked in " + looked + ")";
    return load;
}

std::vector<std::string> ZipModuleDirs() {
    std::vector<std::string> dirs;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::string dir = program.parent_path().string();
        dirs.push_back(dir);
        dirs.push_back(dir + "/../" LECTORN_MODULE_SUBDIR);
    }
    dirs.push_back(LECTORN_MODULE_DIR);
    // Only a program inside the build tree looks there: an installed one, or a copy moved
    // elsewhere, never reaches into a build.
    const std::string buildRoot = LECTORN_BUILD_ROOT "/";
    // The slash ending buildRoot keeps a sibling out: /src/build/ does not match /src/build2/app.
    if (!error && program.string().compare(0, buildRoot.size(), buildRoot) == 0)
        dirs.push_back(LECTORN_ZIP_BUILD_DIR);
    return dirs;
}

const TZipModuleLoad& ZipModule() {
    // A failure is kept as well, so a module installed later is not seen until the program
    // restarts.
    static const TZipModuleLoad load = LoadZipModuleFrom(ZipModuleDirs());
    return load;
}

} // namespace lectorn
