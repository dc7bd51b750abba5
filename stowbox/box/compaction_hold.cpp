// The count of holds standing and the boxes whose compaction waits for the last to go.
#include "stowbox/box/compaction_hold.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <vector>

#include "stowbox/box/box_base_impl.h"

namespace stowbox {

namespace {

int g_holds = 0;
std::vector<std::weak_ptr<BoxBaseImpl>> g_postponed;  // each box once

}  // namespace

CompactionHold::CompactionHold() {
    ++g_holds;
}

CompactionHold::~CompactionHold() {
    if (--g_holds > 0) return;
    // A compaction run from here may write, and so postpone nothing: no hold stands.
    const std::vector<std::weak_ptr<BoxBaseImpl>> postponed = std::move(g_postponed);
    g_postponed.clear();
    for (const std::weak_ptr<BoxBaseImpl>& weak : postponed) {
        const std::shared_ptr<BoxBaseImpl> box = weak.lock();
        if (!box || !box->isOpen()) continue;
        try {
            box->performCompactionIfNeeded();
        } catch (const std::exception& error) {
            std::cerr << "Could not compact box " << box->name() << ": " << error.what() << std::endl;
        }
    }
}

bool CompactionHold::held() {
    return g_holds > 0;
}

void CompactionHold::postpone(const std::shared_ptr<BoxBaseImpl>& box) {
    const auto same = [&](const std::weak_ptr<BoxBaseImpl>& kept) { return kept.lock() == box; };
    if (std::none_of(g_postponed.begin(), g_postponed.end(), same)) g_postponed.push_back(box);
}

}  // namespace stowbox
