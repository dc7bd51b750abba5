// A shop customer: who they are, their credit limit and what they owed before any bill.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace morvane {

// The fields a copy may replace; an absent one keeps the customer's own.
struct CustomerChanges {
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<QString> mobile{};
    std::optional<QString> gstin{};
    std::optional<double> creditLimit{};
    std::optional<double> openingDue{};
    std::optional<QString> address{};
    std::optional<QString> notes{};
    std::optional<QDateTime> createdAt{};
};

struct Customer {
    QString id{};  // key of the stored record; a version-4 UUID when the app makes it
    QString name{};
    QString mobile{};        // the phone match key
    QString gstin{};         // empty when none
    double creditLimit = 0;  // rupees; 0 means no limit
    double openingDue = 0;   // rupees owed outside any bill
    QString address{};
    QString notes{};        // free text, and the QR-order lines the QR intake keeps
    QDateTime createdAt{};  // local time
    QDateTime updatedAt{};  // local time

    // Every change is a new updatedAt, so the copy always takes it.
    Customer copyWith(const QDateTime& newUpdatedAt, const CustomerChanges& changes = {}) const;

    // The QR intake marks its customers with a "QR order" line in the notes.
    bool fromQrOrder() const;
    // The summary on the last "[qr:<id>] <summary>" line of the notes; none when that line has
    // no summary or no line is tagged.
    std::optional<QString> latestQrOrder() const;

    friend bool operator==(const Customer&, const Customer&) = default;
};

}  // namespace morvane
