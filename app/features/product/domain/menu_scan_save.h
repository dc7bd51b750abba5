// What saving a menu scan writes: each ticked row becomes a new catalogue item or updates the item
// it matches (by barcode, else by name and unit), in the order of the rows, so that a later row
// of the same save matches an item an earlier row created.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/business/business_type.h"
#include "features/product/domain/menu_scan_draft.h"
#include "features/product/domain/product.h"

namespace morvane {

struct MenuScanSaveRules {
    bool menuMode = false;  // a dining shop: new items default to the category "Menu"
    BusinessType businessType = BusinessType::general;
    bool gstOnBills = false;
};

struct MenuScanWrite {
    Product product;
    bool isNew = false;
};

// A ticked row that is not saved: its name as typed (empty when it has none) and why.
struct MenuScanSkip {
    QString name;
    QString reason;
};

struct MenuScanSavePlan {
    QList<MenuScanWrite> writes;  // in the order of the rows
    QList<MenuScanSkip> skipped;  // in the order of the rows
    int added = 0;
    int updated = 0;
};

// `catalogue` is every product, active or not; `newId` gives each new item its id. Money and
// quantities are read as a shop types them ("1,250.50"). A row without a name, without a price
// above 0, or with a figure that cannot be read is skipped and named in the plan with its reason. An update never takes away what the
// scan did not read: the item keeps its own modifier groups when the row has none, and its own
// GST rate while the shop does not put GST on its bills.
MenuScanSavePlan planMenuScanSave(const QList<MenuScanDraftRow>& rows, QList<Product> catalogue,
                                  const MenuScanSaveRules& rules, const std::function<QString()>& newId);

}  // namespace morvane
