/*
 * Builds the parts of the demo server over one state file, links those that need each other, and
 * puts their routes on a server. Later parts take references to earlier ones, so construction
 * follows the member order in the header.
 */
#include "tests/support/demo_back_office/demo_back_office.h"

#include <QFileInfo>

namespace morvane::demo {

DemoBackOffice::DemoBackOffice(const QString& stateFile, const std::function<void(const QString&)>& say)
    : shop(stateFile, say),
      devices(shop),
      staff(stateFile, shop, say),
      invoiceNumbers(stateFile, shop),
      tokenNumbers(stateFile, shop),
      sync(QFileInfo(stateFile).absolutePath() + QStringLiteral("/sync.json"), shop, invoiceNumbers, say),
      printRelay(stateFile, shop, say),
      whatsAppBills(stateFile, shop, say),
      menuScan(stateFile, shop, say),
      qrOrders(stateFile, shop, [this](int account) { return sync.guestMenu(account); }, say),
      accountDeletion(stateFile, shop, sync, staff, say),
      labelTemplates(stateFile, say) {
    // These links wait for the constructor's body because the shop is built before the sync it
    // asks. The lambdas hold `this`, so they depend on the object staying where it is.
    shop.nameShopsBy([this](int account) { return sync.shopName(account); });
    shop.profileShopsBy([this](int account) { return sync.settings(account); });
    sync.sendPublicMenu(qrOrders);
    sync.sendLabelTemplates(labelTemplates);
}

void DemoBackOffice::serveOn(test::FakeBackOffice& server) {
    shop.serveOn(server);
    devices.serveOn(server);
    staff.serveOn(server);
    accountDeletion.serveOn(server);
    invoiceNumbers.serveOn(server);
    tokenNumbers.serveOn(server);
    sync.serveOn(server);
    printRelay.serveOn(server);
    whatsAppBills.serveOn(server);
    menuScan.serveOn(server);
    qrOrders.serveOn(server);
    labelTemplates.serveOn(server);
}

}  // namespace morvane::demo
