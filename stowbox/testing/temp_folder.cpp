// Test support: per-test folders and whole-file helpers.
#include "stowbox/testing/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace stowbox {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the folder would land in the root
    // directory.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/stowbox-test-XXXXXX";
    // mkdtemp fills in the X's inside the string's own buffer, so the path is taken over only
    // after the call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Could not make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::uint8_t> TempFolder::patternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // Steps of 7 alone would repeat every 256 bytes. The second term adds 1 after each 251 bytes,
    // so byte 0 is 0 while byte 256 is 1792 + 7 / 7, that is 1793, stored as 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::vector<std::uint8_t> TempFolder::readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempFolder::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("Could not write " + path);
}

void TempFolder::clear() const {
    // Goes over the entries only: the folder itself stays, so path() remains usable.
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        std::filesystem::remove_all(entry.path());
}

std::vector<std::string> TempFolder::fileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename());
    // Directories are listed in no particular order; sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace stowbox
