/*
 * Decides whether a saved bill is sent without being asked for, sends it, and reports the outcome.
 * Failures end up as a text for the toast instead of leaving the coroutine.
 */
#include "core/whatsapp/auto_send_saved_bill.h"

#include <QPointer>
#include <QWidget>

#include <exception>

#include "core/i18n/app_language_settings.h"
#include "core/utils/phone_number.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "core/widgets/app_toast.h"

namespace morvane {

QCoro::Task<> autoSendSavedBillOnWhatsApp(QWidget* context, WhatsAppBillSender& sender, bool switchedOn, Bill bill,
                                          Shop shop) {
    if (!switchedOn || bill.isVoided || PhoneNumber::normalize(bill.customerMobile).isEmpty()) co_return;
    // Asked last, so a bill that fails the checks above takes no claim.
    if (!sender.claimAutoSend(bill.id)) co_return;
    // The widget may be destroyed while the send is awaited; the pointer then turns null and no
    // toast is shown.
    const QPointer<QWidget> shown(context);
    std::optional<QString> failure;
    try {
        co_await sender.send(bill, shop);
    } catch (const WhatsAppBillException& refused) {
        failure = refused.message();
    } catch (const std::exception&) {
        failure = t("Could not send the bill on WhatsApp");
    }
    if (!shown) co_return;
    if (failure)
        AppToast::error(shown, *failure, t("WhatsApp"));
    else
        AppToast::success(shown, t("Bill sent on WhatsApp"), t("WhatsApp"));
}

}  // namespace morvane
