// Telling a barcode scanner that types into a field (a "keyboard wedge") from a person: the
// scanner types a code's characters a few milliseconds apart and ends them with Enter.
#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

class KeyboardWedge final {
public:
    // A person rarely types two keys within this; a scanner always does.
    static constexpr std::int64_t kMaxGapMs = 40;
    // Shorter runs are taken for a person's quick double tap.
    static constexpr int kMinLength = 4;

    // A character was typed at `nowMs` (any clock that only moves forward).
    void typed(std::int64_t nowMs);
    // The field changed some other way (cleared, pasted, edited in the middle).
    void reset() { m_run = 0; }

    // Enter at `nowMs`: how many of the last characters the scanner typed, or none when the
    // run is too short or Enter came too late after it. The run starts over.
    std::optional<int> enter(std::int64_t nowMs);

private:
    int m_run = 0;  // characters typed in a row, each within the gap of the one before
    std::int64_t m_lastMs = 0;
};

}  // namespace morvane
