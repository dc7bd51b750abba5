// UPI payment links as a label's QR code holds them: reading one back into its parts, checking
// what the user typed, and building the link.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

struct LabelPayQrParts {
    QString upiId{};  // "pa"
    QString payee{};  // "pn"
    QString amount{};  // "am"
    QString note{};   // "tn"

    friend bool operator==(const LabelPayQrParts&, const LabelPayQrParts&) = default;
};

// The parts of a "upi://pay" link with a UPI id; none for any other text.
std::optional<LabelPayQrParts> readLabelPayQr(const QString& text);
// Why the typed amount and UPI id make no payment link: "Enter a UPI ID", "Enter a UPI ID like
// name@bank" or "Enter an amount"; none when they do.
std::optional<QString> labelPayQrError(const QString& amount, const QString& upiId);
// The link, or none while labelPayQrError finds a fault.
std::optional<QString> buildLabelPayQr(const QString& amount, const QString& payee, const QString& note,
                                       const QString& upiId);

}  // namespace morvane
