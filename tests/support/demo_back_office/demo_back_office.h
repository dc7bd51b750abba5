// Every part of the demo back-office server over one state file, wired to each other as the
// server runs them, so the demo server and the tests that try the program against it serve the
// same thing.
#pragma once

#include <QString>

#include <functional>

#include "tests/support/demo_back_office/demo_account_deletion.h"
#include "tests/support/demo_back_office/demo_devices.h"
#include "tests/support/demo_back_office/demo_invoice_numbers.h"
#include "tests/support/demo_back_office/demo_label_templates.h"
#include "tests/support/demo_back_office/demo_menu_scan.h"
#include "tests/support/demo_back_office/demo_print_relay.h"
#include "tests/support/demo_back_office/demo_qr_orders.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/demo_back_office/demo_staff.h"
#include "tests/support/demo_back_office/demo_sync.h"
#include "tests/support/demo_back_office/demo_token_numbers.h"
#include "tests/support/demo_back_office/demo_whatsapp_bills.h"
#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoBackOffice final {
public:
    // Reads what `stateFile` and the files beside it hold (throws std::runtime_error naming the
    // one it cannot); `say` gets every line meant for the person running the demo.
    DemoBackOffice(const QString& stateFile, const std::function<void(const QString&)>& say);
    DemoBackOffice(const DemoBackOffice&) = delete;
    DemoBackOffice& operator=(const DemoBackOffice&) = delete;

    // Answers every route of every part on `server`, which must not outlive this object.
    void serveOn(test::FakeBackOffice& server);

    // In the order they depend on each other.
    DemoShop shop;
    DemoDevices devices;
    DemoStaff staff;
    DemoInvoiceNumbers invoiceNumbers;
    DemoTokenNumbers tokenNumbers;
    DemoSync sync;
    DemoPrintRelay printRelay;
    DemoWhatsAppBills whatsAppBills;
    DemoMenuScan menuScan;
    DemoQrOrders qrOrders;
    DemoAccountDeletion accountDeletion;
    DemoLabelTemplates labelTemplates;
};

}  // namespace morvane::demo
