// The items of a menu photo scan under review: one draft row per item read, edited as text until
// the save turns the ticked rows into catalogue items.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/auth/menu_scan_item.h"

namespace morvane {

struct MenuScanDraftRow {
    bool selected = true;
    // Edited on the row's card, as typed.
    QString name{};
    QString category{};
    QString price{};
    QString brand{};
    QString barcode{};
    QString mrp{};
    QString quantity{};
    // Chosen on the card.
    double gstRate = 0;
    QString unit = QStringLiteral("pcs");
    // Carried to the save unchanged.
    QString description{};
    QStringList extraBarcodes{};
    QString modifiersJson{};

    static MenuScanDraftRow fromItem(const MenuScanItem& item);

    // Against duplicate drafts: the name trimmed and lower-cased, "|", the price as typed, trimmed.
    QString rowKey() const;
};

// The same key of a scanned item, its price with two decimals: a row whose price was retyped
// from "120.00" to "120" no longer matches an item priced 120.
QString menuScanItemKey(const MenuScanItem& item);

// Appends a row for each item whose key neither the rows nor an earlier item of the reply have;
// the number of rows added.
int appendScannedItems(QList<MenuScanDraftRow>& rows, const QList<MenuScanItem>& items);

}  // namespace morvane
