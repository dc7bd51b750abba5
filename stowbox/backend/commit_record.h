// The bytes of the commit log a folder's boxes share: its header and its commit records.
//
// The log holds, since its last checkpoint, what each durable commit of several boxes appended to
// them, so that one sync of the log stands for a sync of every box file it names. Layout,
// little-endian:
//   header, at offset 0, 32 bytes: u32 magic "SBCL", u32 version, u64 epoch, u64 boot stamp
//                                  (0 in logs written before it was kept), 4 zero bytes, u32 CRC
//                                  of the 28 bytes before it;
//   records, from offset 32 on, one after another:
//     u32 record length (all of it, CRC included), u32 magic "SBCR", u64 epoch, u64 sequence,
//     u32 piece count, per piece: u16 box name length, the name's bytes, u64 offset in the box
//     file, u32 CRC of the box file's bytes just before that offset (CommitPiece::kPrecedingBytes
//     of them, or all when the offset is smaller), u32 byte count, the bytes; then u32 CRC of
//     every byte of the record before it.
// A record counts only when it is whole, its CRC holds, its epoch is the header's and its sequence
// follows the one before it (the first is 0). A checkpoint writes a new epoch into the header, so
// the records of the old one, still in the file where newer ones did not overwrite them, are
// never read again. A piece without bytes only says how long its box file was durable then.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stowbox {

// What one box file holds from `offset` on, as a commit made it durable.
struct CommitPiece {
    // How many of the file's bytes before `offset` recognise it as the file the piece belongs
    // to: they end with the last frame's CRC, so another file seldom holds the same ones there.
    static constexpr std::uint64_t kPrecedingBytes = 64;

    std::string box;
    std::uint64_t offset = 0;
    std::uint32_t precedingCrc = 0;  // of the file's bytes from precedingStart() to offset
    std::vector<std::uint8_t> bytes;

    std::uint64_t end() const { return offset + bytes.size(); }
    std::uint64_t precedingStart() const { return precedingStartOf(offset); }
    static std::uint64_t precedingStartOf(std::uint64_t offset) { return offset - std::min(offset, kPrecedingBytes); }
    friend bool operator==(const CommitPiece&, const CommitPiece&) = default;
};

// A piece to be written, over bytes held elsewhere: a commit writes a box's appended bytes into
// its record from where the box keeps them, without a copy of its own first.
struct CommitPieceView {
    std::string_view box;
    std::uint64_t offset = 0;
    std::uint32_t precedingCrc = 0;
    std::span<const std::uint8_t> bytes;

    std::uint64_t end() const { return offset + bytes.size(); }
};

struct CommitRecordFormat {
    static constexpr std::uint64_t kHeaderBytes = 32;

    // `boot` is the boot stamp of the system the log is written under.
    static std::vector<std::uint8_t> header(std::uint64_t epoch, std::uint64_t boot);
    // The header's epoch; none when the bytes hold no whole, valid header.
    static std::optional<std::uint64_t> epochOf(std::span<const std::uint8_t> log);
    // The header's boot stamp, of a log epochOf finds valid.
    static std::uint64_t bootOf(std::span<const std::uint8_t> log);

    static std::uint64_t recordBytes(std::span<const CommitPieceView> pieces);
    // Writes the record into `bytes` in place of what they held, in the room they already have
    // when it suffices: a commit log makes one a commit, and each is as long as the frames it
    // carries.
    static void record(std::uint64_t epoch, std::uint64_t sequence, std::span<const CommitPieceView> pieces,
                       std::vector<std::uint8_t>& bytes);

    // The records of `epoch` that follow the header of `log`, in order, up to the first that does
    // not count (a torn last one, or one of an older epoch); `end` is where that one starts.
    struct Records {
        std::vector<std::vector<CommitPiece>> commits;
        std::uint64_t end = kHeaderBytes;
    };
    static Records records(std::span<const std::uint8_t> log, std::uint64_t epoch);
};

}  // namespace stowbox
