/*
 * Finds what was written to a folder's box files between two moments by comparing their lengths.
 * The constructor notes the lengths as a baseline; appended() scans the folder again, reads each
 * grown file from its old length and cuts that tail into length-prefixed frames. The baseline
 * never moves, so a second call returns the earlier records again along with any newer ones.
 */
#include "bench/box_tails.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace morvane::bench {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoxFile = ".stowbox";

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    // Little-endian: the bytes 2C 01 00 00 give 300. The cast to unsigned char keeps a byte above
    // 7F from being sign-extended over the higher ones.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// A frame's key as text: its length, a type byte, then four bytes of an integer or a byte count
// and the text.
std::string keyOf(const std::string& frame) {
    if (frame.size() < 6) return {};
    if (frame[4] == 0 && frame.size() >= 9) return std::to_string(u32At(frame, 5));
    const auto length = static_cast<unsigned char>(frame[5]);
    return frame.substr(6, std::min<std::size_t>(length, frame.size() - 6));
}

}  // namespace

BoxTails::BoxTails(std::string folder) : m_folder(std::move(folder)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        if (entry.path().extension() == kBoxFile)
            m_lengths[entry.path().filename().string()] = entry.file_size();
}

std::vector<std::pair<std::string, std::string>> BoxTails::appended() const {
    std::vector<std::pair<std::string, std::string>> records;
    std::map<std::string, std::uint64_t> now;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        if (entry.path().extension() == kBoxFile) now[entry.path().filename().string()] = entry.file_size();
    for (const auto& [name, length] : now) {
        const auto before = m_lengths.find(name);
        const std::uint64_t from = before == m_lengths.end() ? 0 : before->second;
        if (length <= from) continue;  // unchanged, or compacted since
        std::ifstream file(m_folder + "/" + name, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(from));
        const std::string tail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string box = name.substr(0, name.size() - std::strlen(kBoxFile));
        for (std::size_t at = 0; at + 4 <= tail.size();) {
            const std::uint32_t frameLength = u32At(tail, at);
            // The length counts its own four bytes. Refusing less than 8 keeps a zero length from
            // looping forever; a frame cut short ends the reading of this file alone.
            if (frameLength < 8 || frameLength > tail.size() - at) break;
            std::string frame = tail.substr(at, frameLength);
            // The move is just a cast until emplace_back builds the pair, so keyOf still reads the
            // whole frame.
            records.emplace_back(box + "/" + keyOf(frame), std::move(frame));
            at += frameLength;
        }
    }
    return records;
}

}  // namespace morvane::bench
