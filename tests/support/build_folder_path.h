// Where a test program finds a file the build made or the source tree holds. The build names each
// such file relative to its own folder, the nearest folder above the running test program that holds
// CMakeCache.txt, so that no clone's folder is on a compile line and a fresh clone's build finds every
// test source in the cache another clone filled.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace morvane::test {

// `relative`: a path relative to the build folder, as the build defines it. Throws where the running
// program sits in no build folder.
inline std::string buildFolderPath(const std::string& relative) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    for (std::filesystem::path folder = program.parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
        if (!std::filesystem::exists(folder / "CMakeCache.txt")) continue;
        std::string path = (folder / relative).lexically_normal().string();
        // A folder's path ends without a separator, as its callers join their own.
        if (path.size() > 1 && path.ends_with('/')) path.pop_back();
        return path;
    }
    throw std::runtime_error("no build folder above " + program.string());
}

}  // namespace morvane::test
