/*
 * Turns the raw fields of a bill into the texts that are sent. compose passes each field through
 * its own cleaning step and then judges the results: names have fallbacks and cannot stop a
 * message, while an empty phone, bill number or amount does.
 */
#include "core/whatsapp/whatsapp_bill_message.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include "core/utils/money_text.h"
#include "core/utils/phone_number.h"

namespace morvane {

namespace {

constexpr qsizetype kNameLimit = 200;  // UTF-16 code units

QString squeezed(const QString& text) {
    static const QRegularExpression kWhiteRuns(QStringLiteral("\\s+"));
    // Trimming first keeps a run at either end from becoming a blank: "  A \n B " gives "A B".
    return text.trimmed().replace(kWhiteRuns, QStringLiteral(" "));
}

QString displayName(const QString& text, const QString& fallback) {
    const QString name = squeezed(text);
    // The limit applies after squeezing, so runs of white space do not use it up.
    return name.isEmpty() ? fallback : name.left(kNameLimit);
}

}  // namespace

QString WhatsAppBillMessage::customerFor(const QString& name) {
    static const QStringList kNobody = {QStringLiteral("walk-in"), QStringLiteral("walk-in customer"),
                                        QStringLiteral("walk in"), QStringLiteral("walkin"),
                                        QStringLiteral("guest"),   QStringLiteral("customer")};
    const QString cleaned = squeezed(name);
    // Compares the whole name, squeezed and in lower case: "Walk-In   Customer" counts as nobody,
    // while "Guest House" stays a name.
    if (kNobody.contains(cleaned.toLower())) return QStringLiteral("Customer");
    return displayName(cleaned, QStringLiteral("Customer"));
}

QString WhatsAppBillMessage::shopFor(const QString& name) {
    return displayName(name, QStringLiteral("Shop"));
}

QString WhatsAppBillMessage::invoiceFor(const QString& billNo) {
    return squeezed(billNo);
}

QString WhatsAppBillMessage::amountFor(double total) {
    // The empty text is how a total that is no number makes compose give none.
    if (!std::isfinite(total)) return {};
    return groupedAmountText(total, 2);
}

std::optional<WhatsAppBillMessage> WhatsAppBillMessage::compose(const QString& customerName, const QString& billNo,
                                                                const QString& customerMobile,
                                                                const QString& shopName, double total) {
    WhatsAppBillMessage message{.phone = PhoneNumber::normalize(customerMobile),
                                .customerName = customerFor(customerName),
                                .shopName = shopFor(shopName),
                                .invoiceNo = invoiceFor(billNo),
                                .amount = amountFor(total)};
    // Checked on the cleaned values, so a bill number made of blanks counts as missing.
    if (message.phone.isEmpty() || message.invoiceNo.isEmpty() || message.amount.isEmpty()) return std::nullopt;
    return message;
}

}  // namespace morvane
