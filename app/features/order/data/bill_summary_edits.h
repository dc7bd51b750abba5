// The look-ups and summaries kept beside the bills, followed together through one bill's change.
#pragma once

#include <string>

#include "features/order/data/bill_lookup_index.h"
#include "features/order/data/customer_dues_index.h"
#include "features/order/data/kept_box_edit.h"
#include "features/order/data/list_price_sales_index.h"
#include "features/order/data/sold_items_index.h"

namespace morvane {

class BillSummaryEdits final {
public:
    // Over the three kept boxes.
    BillSummaryEdits(stowbox::LazyBox<stowbox::Value> kept, stowbox::Box<stowbox::Value> sold,
                     stowbox::Box<stowbox::Value> listSales)
        : m_kept(std::move(kept)), m_sold(std::move(sold)), m_listSales(std::move(listSales)) {}
    // Over no box, from nothing: summaries made apart from the boxes, on any one thread.
    BillSummaryEdits() = default;
    BillSummaryEdits(const BillSummaryEdits&) = delete;
    BillSummaryEdits& operator=(const BillSummaryEdits&) = delete;

    // Follows one bill from how it stood (none: new or unreadable) to how it stands (none: gone).
    void update(const std::string& id, const Bill* before, const Bill* after) {
        m_lookup.update(id, before, after);
        m_dues.update(id, before, after);
        m_sold.update(before, after);
        m_listSales.update(before, after);
    }
    // Hands the look-ups' chunks to the kept box's edit.
    void stage() { m_lookup.stage(); }

    KeptBoxEdit& kept() { return m_kept; }
    SoldItemsEdit& sold() { return m_sold; }
    ListPriceSalesEdit& listSales() { return m_listSales; }

private:
    KeptBoxEdit m_kept;
    BillLookupEdit m_lookup{m_kept};
    CustomerDuesEdit m_dues{m_kept};
    SoldItemsEdit m_sold;
    ListPriceSalesEdit m_listSales;
};

}  // namespace morvane
