// Each customer's dues by bill, kept beside the bills for every mobile match key that bills carry:
// the total billed, the count of bills that are not voided and the owing ones with their dues.
// Kept in buckets of the key's hash, each holding the records of the keys that fall in it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "features/order/data/kept_box_edit.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/customer_bill_dues.h"

namespace morvane {

class CustomerDuesEdit final {
public:
    // The dues of `edit`'s box; `edit` outlives this.
    explicit CustomerDuesEdit(KeptBoxEdit& edit) : m_edit(edit) {}

    // Follows one bill from how it stood (none: new) to how it stands now (none: gone).
    void update(const std::string& id, const Bill* before, const Bill* after);

    // What the bills of `mobile`'s match key come to; nothing owed for an unknown or empty key.
    static CustomerBillDues duesOf(const stowbox::LazyBox<stowbox::Value>& box, const QString& mobile);

    static constexpr std::uint32_t kBase = (1u << 30) + (1u << 24);  // a key per bucket from here
    static constexpr std::uint32_t kBuckets = 4096;

private:
    void take(const std::string& key, const std::string& id, const Bill& bill, double sign);

    KeptBoxEdit& m_edit;
};

}  // namespace morvane
