// The WhatsApp due reminder: the click-to-chat link to a customer's number with the message asking
// for the outstanding.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "features/customer/domain/customer.h"

namespace morvane {

// The click-to-chat address the number and the message are appended to (a build setting).
QString whatsAppChatAddress();

// None when the mobile holds no digit. The number keeps only its digits; a ten-digit Indian
// mobile gets the country code 91 in front, which WhatsApp needs to reach it, and a number that
// has one keeps it. `due` is shown as it is, with two decimals.
std::optional<QUrl> dueReminderLink(const QString& chatAddress, const Customer& customer, double due);

}  // namespace morvane
