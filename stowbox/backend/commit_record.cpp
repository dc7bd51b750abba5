// Writing and reading the header and the commit records of the shared commit log.
#include "stowbox/backend/commit_record.h"

#include <cassert>
#include <limits>

#include "stowbox/crypto/crc32.h"
#include "stowbox/io/byte_cursor.h"

namespace stowbox {

namespace {

// Turns a log header or one commit's pieces into little-endian bytes that end in a CRC, and turns
// such bytes back into an epoch, a boot stamp or lists of pieces. Both writers fill a vector
// through LittleEndian and seal it last; record writes its length first, so recordBytes has to
// work it out beforehand. Reading goes through records, which calls recordAt at each position and
// moves on by the record's length until one does not count. Nothing is kept between calls.
constexpr std::uint32_t kHeaderMagic = 0x4C434253;  // "SBCL"
constexpr std::uint32_t kRecordMagic = 0x52434253;  // "SBCR"
constexpr std::uint32_t kVersion = 1;
// 28 bytes up to and including the piece count, plus 4 for the CRC: 32. recordAt relies on this
// minimum to take those fields without checking for room, so it must change together with the
// layout in record.
constexpr std::uint64_t kRecordFixedBytes = 4 + 4 + 8 + 8 + 4 + 4;  // without its pieces
constexpr std::uint64_t kPieceFixedBytes = 2 + 8 + 4 + 4;              // without its name and bytes

class LittleEndian {
public:
    explicit LittleEndian(std::vector<std::uint8_t>& out) : m_out(out) {}
    template <class T>
    void put(T value) {
        // Shifting puts the lowest byte first whatever the machine's own order. The argument's
        // type sets the field's width, so the casts at the call sites are part of the layout.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void putBytes(std::span<const std::uint8_t> bytes) {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    }
    // Ends the bytes with the CRC of all of them.
    void seal() { put(Crc32::compute(m_out)); }

private:
    std::vector<std::uint8_t>& m_out;
};

std::span<const std::uint8_t> textBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The record at the front of `bytes`, when it is whole and counts as `epoch`'s `sequence`.
std::optional<std::vector<CommitPiece>> recordAt(std::span<const std::uint8_t> bytes, std::uint64_t epoch,
                                                 std::uint64_t sequence) {
    ByteCursor head(bytes);
    if (!head.has(4)) return std::nullopt;
    const std::uint32_t length = head.take<std::uint32_t>();
    // The length is checked against the bytes left before anything trusts it.
    if (length < kRecordFixedBytes || length > bytes.size()) return std::nullopt;
    // The length field is part of what the CRC covers; only the CRC's own 4 bytes are left out.
    const std::span<const std::uint8_t> body = bytes.first(length - 4);
    if (Crc32::compute(body) != ByteCursor(bytes.subspan(length - 4, 4)).take<std::uint32_t>())
        return std::nullopt;

    ByteCursor cursor(body.subspan(4));
    if (cursor.take<std::uint32_t>() != kRecordMagic) return std::nullopt;
    // The operands of || run left to right, so the epoch is taken before the sequence, as record
    // writes them.
    if (cursor.take<std::uint64_t>() != epoch || cursor.take<std::uint64_t>() != sequence)
        return std::nullopt;
    const std::uint32_t count = cursor.take<std::uint32_t>();
    std::vector<CommitPiece> pieces;
    // A count of 0 gives an empty list, which is still a record, unlike nullopt. Nothing is
    // reserved from the count; one too large runs out of bytes at a check below.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!cursor.has(2)) return std::nullopt;
        const std::uint16_t nameLength = cursor.take<std::uint16_t>();
        // One check covers the name and the three fields after it: a 5-byte name needs 21 bytes
        // left.
        if (!cursor.has(std::size_t{nameLength} + 8 + 4 + 4)) return std::nullopt;
        CommitPiece piece;
        piece.box = std::string(cursor.text(nameLength));
        piece.offset = cursor.take<std::uint64_t>();
        piece.precedingCrc = cursor.take<std::uint32_t>();
        const std::uint32_t byteCount = cursor.take<std::uint32_t>();
        if (!cursor.has(byteCount)) return std::nullopt;
        const std::span<const std::uint8_t> held = cursor.bytes(byteCount);
        // Copied, so the piece does not depend on the log's memory.
        piece.bytes.assign(held.begin(), held.end());
        pieces.push_back(std::move(piece));
    }
    // A CRC that holds over bytes this writer never made is not taken on trust.
    if (cursor.left() != 0) return std::nullopt;
    return pieces;
}

}  // namespace

std::vector<std::uint8_t> CommitRecordFormat::header(std::uint64_t epoch, std::uint64_t boot) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kHeaderBytes);
    LittleEndian out(bytes);
    out.put(kHeaderMagic);
    out.put(kVersion);
    out.put(epoch);
    out.put(boot);
    // The fields fill 24 bytes; this pads them to 28, and the CRC makes 32.
    bytes.resize(kHeaderBytes - 4, 0);
    out.seal();
    return bytes;
}

std::optional<std::uint64_t> CommitRecordFormat::epochOf(std::span<const std::uint8_t> log) {
    if (log.size() < kHeaderBytes) return std::nullopt;
    const std::span<const std::uint8_t> body = log.first(kHeaderBytes - 4);
    if (Crc32::compute(body) != ByteCursor(log.subspan(kHeaderBytes - 4, 4)).take<std::uint32_t>())
        return std::nullopt;
    ByteCursor cursor(body);
    if (cursor.take<std::uint32_t>() != kHeaderMagic || cursor.take<std::uint32_t>() != kVersion)
        return std::nullopt;
    return cursor.take<std::uint64_t>();
}

std::uint64_t CommitRecordFormat::bootOf(std::span<const std::uint8_t> log) {
    assert(epochOf(log));
    // Offset 16 lies past magic, version and epoch: 4 + 4 + 8.
    return ByteCursor(log.subspan(16, 8)).take<std::uint64_t>();
}

// Summed in 64 bits, so that record can see a total too large for its u32 length field before
// narrowing it.
std::uint64_t CommitRecordFormat::recordBytes(std::span<const CommitPieceView> pieces) {
    std::uint64_t bytes = kRecordFixedBytes;
    for (const CommitPieceView& piece : pieces)
        bytes += kPieceFixedBytes + piece.box.size() + piece.bytes.size();
    return bytes;
}

void CommitRecordFormat::record(std::uint64_t epoch, std::uint64_t sequence, std::span<const CommitPieceView> pieces,
                                std::vector<std::uint8_t>& bytes) {
    const std::uint64_t length = recordBytes(pieces);
    assert(length <= std::numeric_limits<std::uint32_t>::max());
    // seal takes the CRC of the whole vector, so nothing old may remain in it. The pieces must not
    // view into this vector, since their bytes are read only after it is emptied.
    bytes.clear();
    bytes.reserve(length);
    LittleEndian out(bytes);
    out.put(static_cast<std::uint32_t>(length));
    out.put(kRecordMagic);
    out.put(epoch);
    out.put(sequence);
    out.put(static_cast<std::uint32_t>(pieces.size()));
    for (const CommitPieceView& piece : pieces) {
        assert(piece.box.size() <= std::numeric_limits<std::uint16_t>::max());
        assert(piece.bytes.size() <= std::numeric_limits<std::uint32_t>::max());
        out.put(static_cast<std::uint16_t>(piece.box.size()));
        out.putBytes(textBytes(piece.box));
        out.put(piece.offset);
        out.put(piece.precedingCrc);
        out.put(static_cast<std::uint32_t>(piece.bytes.size()));
        out.putBytes(piece.bytes);
    }
    out.seal();
    // Holds recordBytes and the puts above to the same layout; a field added to one needs adding
    // to the other.
    assert(bytes.size() == length);
}

CommitRecordFormat::Records CommitRecordFormat::records(std::span<const std::uint8_t> log,
                                                        std::uint64_t epoch) {
    Records found;
    // Here end stays at 32, which is past the end of such a log.
    if (log.size() < kHeaderBytes) return found;
    for (;;) {
        // The number of commits found so far is the sequence expected next. At the log's very end
        // the subspan is empty and recordAt gives nullopt, which ends the loop.
        std::optional<std::vector<CommitPiece>> pieces =
            recordAt(log.subspan(found.end), epoch, found.commits.size());
        if (!pieces) return found;
        // The record's own length, which recordAt found to be all of it.
        found.end += ByteCursor(log.subspan(found.end, 4)).take<std::uint32_t>();
        found.commits.push_back(std::move(*pieces));
    }
}

}  // namespace stowbox
