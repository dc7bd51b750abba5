// The one-time makings of kept boxes under way (a rebuild after an update), by the box each makes.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "stowbox/box/box_base_impl.h"

namespace morvane {

// The stores over a kept box are copied freely, and every copy over the same box must see the one
// making. The box is held weakly, so a box closed and opened again at the same address never finds
// an old making. Used on the screen thread only.
template <class Making>
class MakingsByBox final {
public:
    MakingsByBox() = delete;

    // The making of `box` under way; none when there is none.
    static std::shared_ptr<Making> of(const stowbox::BoxBaseImpl* box) {
        std::vector<Entry>& all = entries();
        const auto found = find(box);
        return found == all.end() ? nullptr : found->making;
    }
    // Starts a making of `box` in place of any under way.
    static std::shared_ptr<Making> start(const std::shared_ptr<stowbox::BoxBaseImpl>& box) {
        drop(box.get());
        auto making = std::make_shared<Making>();
        entries().push_back({.box = box, .making = making});
        return making;
    }
    static void drop(const stowbox::BoxBaseImpl* box) {
        if (const auto found = find(box); found != entries().end()) entries().erase(found);
    }

private:
    struct Entry {
        std::weak_ptr<stowbox::BoxBaseImpl> box;
        std::shared_ptr<Making> making;
    };
    static std::vector<Entry>& entries() {
        static std::vector<Entry> all;
        return all;
    }
    static typename std::vector<Entry>::iterator find(const stowbox::BoxBaseImpl* box) {
        std::vector<Entry>& all = entries();
        std::erase_if(all, [](const Entry& entry) { return entry.box.expired(); });
        return std::find_if(all.begin(), all.end(), [&](const Entry& entry) { return entry.box.lock().get() == box; });
    }
};

}  // namespace morvane
