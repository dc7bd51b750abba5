// Test support: a fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stowbox {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    // Whole-file helpers for arranging and checking what is on disk.
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // Bytes that differ from their neighbours and repeat only after long stretches: a copy that
    // lands at the wrong place, or takes the wrong bytes, shows.
    static std::vector<std::uint8_t> patternBytes(std::size_t size);
    // Deletes everything in the folder, so that one test can start afresh several times.
    void clear() const;
    // The names of the folder's files, sorted.
    std::vector<std::string> fileNames() const;

private:
    std::string m_path;
};

}  // namespace stowbox
