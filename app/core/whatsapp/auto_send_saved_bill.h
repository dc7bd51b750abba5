// The WhatsApp bill that the counter screens send by themselves after a bill is saved there.
#pragma once

#include <qcoro/qcorotask.h>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

class QWidget;

namespace morvane {

class WhatsAppBillSender;

// Sends only where `switchedOn` (the shop's setting), for a bill that is not voided, whose mobile
// reads as ten digits, and that no other screen claimed in the last 20 seconds. Says how it went
// in a toast while `context` is still shown. Never fails; `sender` outlives the call.
QCoro::Task<> autoSendSavedBillOnWhatsApp(QWidget* context, WhatsAppBillSender& sender, bool switchedOn, Bill bill,
                                          Shop shop);

}  // namespace morvane
