// What every product sold at its list price over all the bills (ListPriceSale), kept beside them so
// that the recipes' menu report reads no bill: per product id its quantity, its takings and the
// count of lines counted, so that a product whose last line went leaves no row behind. Kept in an
// eager box, one entry per product sold.
#pragma once

#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>

#include "features/order/domain/list_price_sales.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class ListPriceSalesEdit final {
public:
    explicit ListPriceSalesEdit(stowbox::Box<stowbox::Value> box) : m_box(std::move(box)) {}
    // Over no box: starts from nothing and reads nothing; takeEntries hands the rows over.
    ListPriceSalesEdit() = default;

    // Follows one bill from how it stood (none: new) to how it stands now (none: gone).
    void update(const Bill* before, const Bill* after);
    // Writes the changed products in one append; nothing when none changed.
    void write();
    // The changed rows that hold anything, no longer counted as changed, for a box that is empty.
    stowbox::Box<stowbox::Value>::Entries takeEntries();

    static ListPriceSales sales(const stowbox::Box<stowbox::Value>& box);

private:
    struct Row {
        ListPriceSale sale;
        std::int64_t lines = 0;
    };
    static Row rowOf(const stowbox::Value& value);
    // The product's row as this edit holds it, read from the box the first time.
    Row& row(const QString& productId);

    std::optional<stowbox::Box<stowbox::Value>> m_box;  // none: over no box
    // The map's nodes come from one pool, given back when the changes are handed over: a bill's few
    // products are not worth an allocation each. A page holds those of some forty.
    std::pmr::monotonic_buffer_resource m_nodes{4096};
    std::pmr::map<std::string, Row> m_changed{&m_nodes};
};

}  // namespace morvane
