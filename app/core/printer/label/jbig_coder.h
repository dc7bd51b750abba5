// The adaptive arithmetic decoder of JBIG (ITU-T T.82) over one stream of coded bytes: one
// decision per call, in one of 4096 adaptive contexts. It never reads past its buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane {

class JbigCoder final {
public:
    // `data` outlives the coder.
    JbigCoder(const std::uint8_t* data, std::size_t size);

    // The decoded bit (1 or 0) in `context` (below 4096). Once the bytes have run out before a
    // marker, failed() turns true and the bits that follow mean nothing.
    int decode(int context);
    bool failed() const { return m_failed; }

private:
    std::uint32_t nextByte();
    void renormalise();

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;   // next byte to read
    bool m_marker = false;  // a marker segment began: the coded data is over, zero bits follow
    bool m_failed = false;
    std::uint64_t m_c = 0;        // code register: bits 16 and up are compared with the interval
    std::uint32_t m_a = 0x10000;  // interval register
    int m_ct = 0;                 // shifts left before the next byte is loaded
    std::array<std::uint8_t, 4096> m_states{};  // per context: MPS in bit 7, table state below
};

}  // namespace morvane
