/*
 * Decodes bits from an arithmetic-coded byte stream, adapting a probability estimate for each
 * context as it goes. decode() splits the current interval by the context's estimate, sees which
 * part the code register falls in, and stores the context's next state. When the interval has
 * become too small, renormalise() doubles it and draws further bytes through nextByte(), which
 * also removes byte stuffing and notices the end of the data. Interval, code register and read
 * position are shared by all contexts, so decisions must be asked for in the order in which they
 * were encoded.
 */
#include "core/printer/label/jbig_coder.h"

namespace morvane {

namespace {

// The probability estimation table of T.82: the LPS interval size, the next state after an LPS
// and after an MPS, and whether an LPS swaps the sense of the MPS.
struct Estimate {
    std::uint16_t lsz;
    std::uint8_t nlps;
    std::uint8_t nmps;
    bool swtch;
};

// Rows are numbered from 0 to 112, and each next-state number stays in that range, so the seven
// state bits never index past the table. Contexts start at row 0 with 0 as the more probable bit.
constexpr Estimate kTable[113] = {
    {0x5a1d, 1, 1, true},     {0x2586, 14, 2, false},   {0x1114, 16, 3, false},   {0x080b, 18, 4, false},
    {0x03d8, 20, 5, false},   {0x01da, 23, 6, false},   {0x00e5, 25, 7, false},   {0x006f, 28, 8, false},
    {0x0036, 30, 9, false},   {0x001a, 33, 10, false},  {0x000d, 35, 11, false},  {0x0006, 9, 12, false},
    {0x0003, 10, 13, false},  {0x0001, 12, 13, false},  {0x5a7f, 15, 15, true},   {0x3f25, 36, 16, false},
    {0x2cf2, 38, 17, false},  {0x207c, 39, 18, false},  {0x17b9, 40, 19, false},  {0x1182, 42, 20, false},
    {0x0cef, 43, 21, false},  {0x09a1, 45, 22, false},  {0x072f, 46, 23, false},  {0x055c, 48, 24, false},
    {0x0406, 49, 25, false},  {0x0303, 51, 26, false},  {0x0240, 52, 27, false},  {0x01b1, 54, 28, false},
    {0x0144, 56, 29, false},  {0x00f5, 57, 30, false},  {0x00b7, 59, 31, false},  {0x008a, 60, 32, false},
    {0x0068, 62, 33, false},  {0x004e, 63, 34, false},  {0x003b, 32, 35, false},  {0x002c, 33, 9, false},
    {0x5ae1, 37, 37, true},   {0x484c, 64, 38, false},  {0x3a0d, 65, 39, false},  {0x2ef1, 67, 40, false},
    {0x261f, 68, 41, false},  {0x1f33, 69, 42, false},  {0x19a8, 70, 43, false},  {0x1518, 72, 44, false},
    {0x1177, 73, 45, false},  {0x0e74, 74, 46, false},  {0x0bfb, 75, 47, false},  {0x09f8, 77, 48, false},
    {0x0861, 78, 49, false},  {0x0706, 79, 50, false},  {0x05cd, 48, 51, false},  {0x04de, 50, 52, false},
    {0x040f, 50, 53, false},  {0x0363, 51, 54, false},  {0x02d4, 52, 55, false},  {0x025c, 53, 56, false},
    {0x01f8, 54, 57, false},  {0x01a4, 55, 58, false},  {0x0160, 56, 59, false},  {0x0125, 57, 60, false},
    {0x00f6, 58, 61, false},  {0x00cb, 59, 62, false},  {0x00ab, 61, 63, false},  {0x008f, 61, 32, false},
    {0x5b12, 65, 65, true},   {0x4d04, 80, 66, false},  {0x412c, 81, 67, false},  {0x37d8, 82, 68, false},
    {0x2fe8, 83, 69, false},  {0x293c, 84, 70, false},  {0x2379, 86, 71, false},  {0x1edf, 87, 72, false},
    {0x1aa9, 87, 73, false},  {0x174e, 72, 74, false},  {0x1424, 72, 75, false},  {0x119c, 74, 76, false},
    {0x0f6b, 74, 77, false},  {0x0d51, 75, 78, false},  {0x0bb6, 77, 79, false},  {0x0a40, 77, 48, false},
    {0x5832, 80, 81, true},   {0x4d1c, 88, 82, false},  {0x438e, 89, 83, false},  {0x3bdd, 90, 84, false},
    {0x34ee, 91, 85, false},  {0x2eae, 92, 86, false},  {0x299a, 93, 87, false},  {0x2516, 86, 71, false},
    {0x5570, 88, 89, true},   {0x4ca9, 95, 90, false},  {0x44d9, 96, 91, false},  {0x3e22, 97, 92, false},
    {0x3824, 99, 93, false},  {0x32b4, 99, 94, false},  {0x2e17, 93, 86, false},  {0x56a8, 95, 96, true},
    {0x4f46, 101, 97, false}, {0x47e5, 102, 98, false}, {0x41cf, 103, 99, false}, {0x3c3d, 104, 100, false},
    {0x375e, 99, 93, false},  {0x5231, 105, 102, false}, {0x4c0f, 106, 103, false}, {0x4639, 107, 104, false},
    {0x415e, 103, 99, false}, {0x5627, 105, 106, true},  {0x50e7, 108, 107, false}, {0x4b85, 109, 103, false},
    {0x5597, 110, 109, false}, {0x504f, 111, 107, false}, {0x5a10, 110, 111, true},  {0x5522, 112, 109, false},
    {0x59eb, 112, 111, true},
};

}  // namespace

JbigCoder::JbigCoder(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
    m_c = (std::uint64_t{nextByte()} << 24) | (std::uint64_t{nextByte()} << 16);
}

// A stuffed 0xFF 0x00 is the data byte 0xFF; 0xFF before anything else opens a marker segment,
// which ends the coded data.
std::uint32_t JbigCoder::nextByte() {
    if (m_marker) return 0;
    // A final 0xFF with nothing after it counts as run out too, as it could be a data byte or the
    // start of a marker. The position stays put, so later calls fail the same way.
    if (m_at >= m_size || (m_data[m_at] == 0xFF && m_at + 1 >= m_size)) {
        m_failed = true;
        return 0;
    }
    const std::uint8_t byte = m_data[m_at];
    if (byte != 0xFF) {
        ++m_at;
        return byte;
    }
    if (m_data[m_at + 1] == 0x00) {
        m_at += 2;
        return 0xFF;
    }
    // The position stays on the 0xFF and the flag is never cleared, so each later call gives 0
    // without setting m_failed.
    m_marker = true;
    return 0;
}

void JbigCoder::renormalise() {
    // Shifts at least once, since callers arrive with an interval below 0x8000: 0x5a1d becomes
    // 0xb43a after one shift. A new byte enters at bits 8 to 15 and has moved wholly into the
    // compared part, bits 16 and up, eight shifts later, just when the next one is due.
    do {
        if (m_ct == 0) {
            m_c |= std::uint64_t{nextByte()} << 8;
            m_ct = 8;
        }
        m_c <<= 1;
        m_a <<= 1;
        --m_ct;
    } while (m_a < 0x8000);
}

int JbigCoder::decode(int context) {
    std::uint8_t& state = m_states[static_cast<std::size_t>(context) & 0xFFF];
    const int mps = state >> 7;
    const Estimate& estimate = kTable[state & 0x7F];
    // The interval is at least 0x8000 on entry and each LPS size is smaller than that, so this
    // cannot wrap below zero.
    m_a -= estimate.lsz;
    int bit = mps;
    bool lps = false;
    if ((m_c >> 16) < m_a) {
        // Without renormalising, the state does not adapt. A fresh coder's first decision leaves
        // 0x10000 - 0x5a1d = 0xa5e3 and can return here. The next one in that context leaves
        // 0x4bc6, less than 0x5a1d, so the lower part now means the LPS.
        if (m_a >= 0x8000) return mps;
        // The MPS interval shrank below the LPS one: they traded places.
        lps = m_a < estimate.lsz;
    } else {
        // The code register is made relative to the upper part. The comparison needs the old m_a,
        // so m_a is replaced last.
        m_c -= std::uint64_t{m_a} << 16;
        lps = m_a >= estimate.lsz;
        m_a = estimate.lsz;
    }
    int nextMps = mps;
    int nextState = estimate.nmps;
    if (lps) {
        bit = 1 - mps;
        if (estimate.swtch) nextMps = 1 - mps;
        nextState = estimate.nlps;
    }
    state = static_cast<std::uint8_t>((nextMps << 7) | nextState);
    renormalise();
    return bit;
}

}  // namespace morvane
