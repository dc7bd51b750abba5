// Postpones the compactions that writes call for, for as long as a hold stands.
#pragma once

#include <memory>

namespace stowbox {

class BoxBaseImpl;

// While any hold stands, a write that the compaction rule would compact after leaves its box as
// it is, and the last hold to go compacts each such box still open, if the rule still calls for
// it. A write that must be durable quickly, such as a sale's, so leaves the copying of its boxes'
// files for after its flush. Holds belong to the one thread that writes the boxes.
class CompactionHold final {
public:
    CompactionHold();
    // The last hold's end reports a failing compaction on the error stream and goes on with the
    // next box: the writes it would have followed stand.
    ~CompactionHold();
    CompactionHold(const CompactionHold&) = delete;
    CompactionHold& operator=(const CompactionHold&) = delete;

    static bool held();
    // Keeps `box` for the compactions that run when the last hold goes.
    static void postpone(const std::shared_ptr<BoxBaseImpl>& box);
};

}  // namespace stowbox
