// Bill numbers and customers' mobiles to the bills that carry them, kept beside the bills so that
// a search outside the loaded days reads only the bills it finds. A number is kept as
// normalizeBillCode gives it, in a bucket of its hash; a mobile as its match key, in the chunked
// list of a bucket of its hash, each entry tagged with its key. Neither shows in the box's keys,
// which are not enciphered; its values are.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "features/order/data/chunked_id_lists.h"
#include "features/order/data/kept_box_edit.h"
#include "features/order/domain/bill.h"

namespace morvane {

struct IdAt {
    std::string id;
    std::int64_t ms = 0;
};

class BillLookupEdit final {
public:
    // The look-ups of `edit`'s box; `edit` outlives this.
    explicit BillLookupEdit(KeptBoxEdit& edit) : m_edit(edit), m_mobiles(edit, kMobileBase) {}

    // Follows one bill from how it stood (none: new) to how it stands now (none: gone).
    void update(const std::string& id, const Bill* before, const Bill* after);
    // Hands what changed to the edit.
    void stage() { m_mobiles.stage(); }

    // The ids of the bills whose normalised number, or the one they were printed with before a
    // rename, is `normalizedNo`, as normalizeBillCode gives it; some may no longer carry it (a
    // reader checks each bill's own).
    static std::vector<std::string> idsNumbered(const stowbox::LazyBox<stowbox::Value>& box,
                                                const QString& normalizedNo);
    // The bills whose mobile has the match key of `mobile`, with their times, in the order taken in.
    static std::vector<IdAt> idsOfMobile(const stowbox::LazyBox<stowbox::Value>& box, const QString& mobile);

    static constexpr std::uint32_t kMobileBase = 0;  // chunk keys of the mobile buckets from here
    static constexpr std::uint32_t kMobileBuckets = 4096;
    static constexpr std::uint32_t kNumberBase = 1u << 30;  // a key per number bucket from here
    static constexpr std::uint32_t kNumberBuckets = 16384;

private:
    void addNumber(const std::string& number, const std::string& id);
    void removeNumber(const std::string& number, const std::string& id);

    KeptBoxEdit& m_edit;
    ChunkedIdLists m_mobiles;
};

// The match key of a bill's mobile as the look-ups keep it; empty for none.
std::string mobileKeyOf(const QString& mobile);

}  // namespace morvane
