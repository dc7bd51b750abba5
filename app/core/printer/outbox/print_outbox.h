// Bills whose receipts still wait to print: drained once at start, each id leaving when its
// receipt reached a printer or its bill is gone.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "features/order/data/bill_box.h"
#include "features/order/data/bill_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class PrinterService;

// The ids live under "print_outbox_v1" in the box "settings", as a list of texts.
class PrintOutbox final {
public:
    PrintOutbox(stowbox::Box<stowbox::Value> settings, BillBox bills, stowbox::Box<ShopModel> shops);

    // Prints each waiting bill once, in order, on the counter printer; nothing without one.
    QCoro::Task<> flush(PrinterService& printers);
    // Rereads the list before writing it back, so no id added meanwhile is lost.
    void forget(const QString& billId);
    // Every element in its text form, empty ones dropped; a stored value that is no list is empty.
    QStringList ids() const;

private:
    Shop storedShop() const;

    stowbox::Box<stowbox::Value> m_settings;
    BillBox m_bills;
    stowbox::Box<ShopModel> m_shops;
};

// The ids in order without every entry equal to `id`.
QStringList forgottenPrintIds(const QStringList& ids, const QString& id);

}  // namespace morvane
