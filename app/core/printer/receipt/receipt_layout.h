// The customer receipt of a saved bill: shop header, bill details, items and totals in the
// shop-counter or the dining form, the payment QR and the closing lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/billing/bill_qty.h"
#include "core/printer/models/bill_print_style.h"
#include "core/printer/models/printer_paper_size.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/bill_line_item.h"
#include "features/shop/domain/shop.h"

namespace morvane {

// The settings a receipt depends on, read by the caller when it asks for the receipt.
struct ReceiptPrintSettings {
    BillPrintFont font = BillPrintFont::normal;
    BillPrintDarkness darkness = BillPrintDarkness::normal;
    bool gstOnBills = false;    // prints the shop's and the customer's GSTIN
    bool kiranaLayout = false;  // the shop-counter layout is the shop's choice
};

// The copy a reprint asks for: its receipt is marked "*** DUPLICATE ***", so a customer holding
// two cannot pass them for two sales.
inline constexpr QLatin1String kDuplicateCopy("both");

struct ReceiptOptions {
    QString copyType = QStringLiteral("customer");  // "customer", "shop", "both" or "credit"
    bool includeLogo = true;
    std::optional<bool> kiranaSlip{};  // forces one layout when given
    bool showToken = true;
};

// Where a line saved without its variant or unit finds them; a null lookup means no catalogue.
struct ReceiptCatalog {
    CatalogVariantLookup variant{};
    CatalogUnitLookup unit{};
};

class ReceiptLayout final {
public:
    ReceiptLayout() = delete;

    // While the app speaks Hindi or Marathi every line is a bitmap. The bill font's scale holds
    // for this receipt only.
    static QByteArray compose(PrinterPaperSize paper, const ReceiptCatalog& catalog, const Bill& bill,
                              const Shop& shop, const ReceiptPrintSettings& settings, const ReceiptOptions& options);
    // The texts of that receipt's lines (EscPosBuilder::lines): what a Hindi or Marathi receipt,
    // drawn as pictures, says.
    static QStringList lines(PrinterPaperSize paper, const ReceiptCatalog& catalog, const Bill& bill,
                             const Shop& shop, const ReceiptPrintSettings& settings, const ReceiptOptions& options);
};

}  // namespace morvane
