// The engine's side of a like-for-like comparison with SQLite: the records a change wrote, as
// BoxTails reads them off a folder's boxes, written into boxes of the same names in a folder of
// their own and made durable in one commit, as SqliteStore::putAll writes them in one transaction.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::bench {

class EngineRecordsStore final {
public:
    // Its boxes lie in `folder`, through the folder's commit log as the app's do.
    explicit EngineRecordsStore(const std::string& folder);

    // The entries of each box: every record keyed "box/key" under its key, its bytes the value.
    using Change = std::map<std::string, stowbox::LazyBox<stowbox::Value>::Entries>;
    // Made before the timing, as SQLite is handed its rows where they lie.
    static Change changeOf(const std::vector<std::pair<std::string, std::string>>& records);

    // Puts each box's entries into the lazy box of that name, then flushes every box written
    // together.
    void putAll(Change change);

private:
    stowbox::StowboxImpl m_engine;
    std::map<std::string, stowbox::LazyBox<stowbox::Value>> m_boxes;  // by name, opened at first use
};

}  // namespace morvane::bench
