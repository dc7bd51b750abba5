// The change stamps of one entity's records in the order a box keeps their ids, for a push that
// looks up the stamp of every record of a box it walks in key order.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/change_stamp.h"

namespace morvane {

class OrderedStamps final {
public:
    using Entry = std::pair<std::string, std::optional<ChangeStamp>>;  // UTF-8 id, stamp if readable

    // `inIdOrder` ascends as a box orders text keys.
    explicit OrderedStamps(std::vector<Entry> inIdOrder) : m_stamps(std::move(inIdOrder)) {}

    // None for a record never stamped or whose stamp cannot be read. Ids asked for in key order
    // are each found at the place after the last one; any other is searched for.
    std::optional<ChangeStamp> find(const QString& id);

private:
    std::vector<Entry> m_stamps;
    std::size_t m_next = 0;  // after the last one found
};

}  // namespace morvane
