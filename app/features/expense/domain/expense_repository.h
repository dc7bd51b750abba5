// The expense store as screens and reports see it: results or failures, never exceptions.
#pragma once

#include <QString>

#include <expected>
#include <vector>

#include "core/error/failure.h"
#include "features/expense/domain/expense.h"

namespace morvane {

class ExpenseRepository {
public:
    virtual ~ExpenseRepository() = default;

    // Newest date first; equal dates in no set order.
    virtual std::expected<std::vector<Expense>, Failure> getAll() = 0;
    // Both store the expense whole under its id, whether or not one is stored there, and give it back.
    virtual std::expected<Expense, Failure> add(const Expense& expense) = 0;
    virtual std::expected<Expense, Failure> update(const Expense& expense) = 0;
    // Succeeds when nothing is stored under the id as well.
    virtual std::expected<void, Failure> remove(const QString& id) = 0;
};

}  // namespace morvane
