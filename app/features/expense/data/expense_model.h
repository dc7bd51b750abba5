// The stored form of an expense in the box "expenses".
#pragma once

#include <QString>

#include <cstdint>

#include "features/expense/domain/expense.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class ExpenseModel final : public stowbox::StowboxObject {
public:
    QString id;
    QString title;
    QString category;  // a category's value name, or the user's own category text
    double amount = 0;
    std::int64_t dateMs = 0;  // ms since the epoch, rounded down
    QString notes;
    std::int64_t createdAtMs = 0;
    QString paymentMode;  // a payment mode's value name

    static ExpenseModel fromEntity(const Expense& expense);
    // A category text that is no value name, case included, is the user's own under `other`; an
    // unknown payment mode reads as cash.
    Expense toEntity() const;

    friend bool operator==(const ExpenseModel&, const ExpenseModel&) = default;
};

}  // namespace morvane
