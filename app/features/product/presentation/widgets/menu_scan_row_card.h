// The editor of one item read off a menu photo: tick, name, category, price, quantity, GST,
// brand, barcode, MRP and unit. Labels are shown as they stand.
#pragma once

#include <QFrame>

#include <functional>

#include "features/product/domain/menu_scan_draft.h"

namespace morvane {

class MenuScanRowCard final : public QFrame {
    Q_OBJECT

public:
    // `onChange` gets the row as edited after every change; the GST selector shows only while the
    // shop puts GST on its bills.
    MenuScanRowCard(MenuScanDraftRow row, bool gstOnBills, std::function<void(const MenuScanDraftRow&)> onChange,
                    QWidget* parent = nullptr);

    // The rates offered; a scanned rate outside them shows as 5 until another is picked.
    static constexpr double kGstRates[] = {0, 5, 12, 18, 28};

private:
    MenuScanDraftRow m_row;
    std::function<void(const MenuScanDraftRow&)> m_onChange;
};

}  // namespace morvane
