/*
 * Builds the reminder link by reducing the mobile to bare digits, then joining the chat address,
 * the number and the encoded message.
 */
#include "features/customer/domain/due_reminder.h"

#include "core/utils/money_text.h"

namespace morvane {

QString whatsAppChatAddress() {
    return QStringLiteral(MORVANE_WHATSAPP_CHAT_URL);
}

std::optional<QUrl> dueReminderLink(const QString& chatAddress, const Customer& customer, double due) {
    QString number;
    for (const QChar c : customer.mobile)
        if ((c >= u'0' && c <= u'9') || c == u'+') number.append(c);
    if (number.isEmpty()) return std::nullopt;
    if (number.startsWith(u'+')) number.remove(0, 1);
    number.remove(u'+');
    if (number.isEmpty()) return std::nullopt;
    // "9876543210" becomes "919876543210"; ten digits starting with 0 to 5 stay as they are.
    if (number.size() == 10 && number[0] >= u'6') number.prepend(QStringLiteral("91"));
    const QString message =
        QStringLiteral("Hi ") + customer.name +
        QStringLiteral(", this is a friendly reminder that your outstanding balance is \u20b9") +
        groupedAmountText(due, 2) +
        QStringLiteral(". Please arrange payment at your earliest convenience. Thank you!");
    QString address = chatAddress;
    while (address.endsWith(u'/')) address.chop(1);
    // Only the message is percent-encoded, so an "&" or "#" in the customer's name stays inside
    // the text parameter.
    return QUrl::fromEncoded((address + u'/' + number + QStringLiteral("?text=")).toUtf8() +
                             QUrl::toPercentEncoding(message));
}

}  // namespace morvane
