// The rules that decide whether a sale may be saved, shared by the checkout screen and the sale
// engine so both refuse the same sales: tenders against the total, a mobile for a due, the
// customer's credit limit.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

// Amounts of this size or less count as nothing.
inline constexpr double kMoneyEpsilon = 0.009;
// Tenders match the total, and a due stays within a credit limit, up to this much.
inline constexpr double kSettleTolerance = 0.05;

// The tenders of one sale, in rupees, as entered (never scaled to the total).
struct TenderSplit {
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;
    std::optional<QString> error{};  // the text to show when they do not add up to the total

    friend bool operator==(const TenderSplit&, const TenderSplit&) = default;
};

// Nothing entered means paid in cash: cash becomes the total. Otherwise the amounts must add up
// to the total within kSettleTolerance, else `error` says by how much they differ. Pure.
TenderSplit normalizeTender(double cash, double card, double upi, double due, double total);

// True when a due is left and the mobile text is no 10-digit Indian mobile number in any of its
// accepted forms: a due must be traceable to a customer.
bool dueBillNeedsMobile(const QString& mobile, double due);

// The refusal when this bill's due would take the customer's outstanding due beyond the credit
// limit (more than kSettleTolerance over it), else none. A limit of 0 means no limit. Pure.
std::optional<QString> creditLimitMessage(double creditLimit, double billDue, double currentDue);

}  // namespace morvane
