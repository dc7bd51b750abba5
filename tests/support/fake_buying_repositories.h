// In-memory purchase and supplier stores for the buying screens' tests: they keep what they are
// given, in the real stores' orders, and fail with a set message while one is set.
#pragma once

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"

namespace morvane::test {

class FakePurchaseRepository final : public PurchaseRepository {
public:
    std::expected<PurchaseInvoice, Failure> create(const PurchaseInvoice& invoice) override {
        created.push_back(invoice);
        if (failure) return std::unexpected(CacheFailure(*failure));
        // An invoice with a known id replaces the stored one and moves to the end of the list, so
        // ids stay unique among created invoices.
        std::erase_if(invoices, [&](const PurchaseInvoice& stored) { return stored.id == invoice.id; });
        invoices.push_back(invoice);
        return invoice;
    }
    std::expected<std::vector<PurchaseInvoice>, Failure> getAll() override {
        if (failure) return std::unexpected(CacheFailure(*failure));
        // Sorts a copy, newest date first, and leaves the stored order alone. The sort is stable,
        // so invoices with equal dates keep the order in which they were stored.
        std::vector<PurchaseInvoice> sorted = invoices;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const PurchaseInvoice& a, const PurchaseInvoice& b) { return a.date > b.date; });
        return sorted;
    }
    std::expected<std::vector<SupplierPayment>, Failure> getPayments(const QString& supplierId) override {
        if (failure) return std::unexpected(CacheFailure(*failure));
        std::vector<SupplierPayment> theirs;
        // Inserting at the front turns the stored order round: payments stored as 1, 2, 3 come
        // back as 3, 2, 1, the same order as in getAllPayments.
        for (const SupplierPayment& payment : payments)
            if (payment.supplierId == supplierId) theirs.insert(theirs.begin(), payment);
        return theirs;
    }
    std::expected<std::vector<SupplierPayment>, Failure> getAllPayments() override {
        if (failure) return std::unexpected(CacheFailure(*failure));
        // New payments are pushed at the back, so reading backwards gives the latest first.
        return std::vector<SupplierPayment>(payments.rbegin(), payments.rend());
    }
    // Records the request before checking for failure, then stores that same payment. Only these
    // four fields are filled and the others keep their defaults. The invoices are not changed, so
    // a test that needs a lower due sets it there itself.
    std::expected<SupplierPayment, Failure> collectAgainstDues(const QString& supplierId, double amount,
                                                               const QString& paymentMode,
                                                               const QString& note) override {
        collected.push_back({.supplierId = supplierId, .amount = amount, .paymentMode = paymentMode, .note = note});
        if (failure) return std::unexpected(CacheFailure(*failure));
        payments.push_back(collected.back());
        return collected.back();
    }

    std::vector<PurchaseInvoice> invoices;
    std::vector<SupplierPayment> payments;
    std::vector<PurchaseInvoice> created;      // every create asked, failed ones too
    std::vector<SupplierPayment> collected;    // every payment asked, failed ones too
    std::optional<QString> failure;
};

class FakeSupplierRepository final : public SupplierRepository {
public:
    std::expected<std::vector<Supplier>, Failure> getAll() override {
        if (failure) return std::unexpected(CacheFailure(*failure));
        std::vector<Supplier> sorted = suppliers;
        // Names are compared in lower case, so "asha" comes before "Bina"; a plain comparison
        // would put the capital B first. Suppliers whose names differ only in case keep their
        // stored order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Supplier& a, const Supplier& b) { return a.name.toLower() < b.name.toLower(); });
        return sorted;
    }
    // Adding and updating are the same step here: an add with a known id replaces that supplier,
    // and an update of an unknown id adds one.
    std::expected<Supplier, Failure> add(const Supplier& supplier) override { return store(supplier); }
    std::expected<Supplier, Failure> update(const Supplier& supplier) override { return store(supplier); }
    // Removing an id that is not stored succeeds and changes nothing.
    std::expected<void, Failure> remove(const QString& id) override {
        if (failure) return std::unexpected(CacheFailure(*failure));
        std::erase_if(suppliers, [&](const Supplier& stored) { return stored.id == id; });
        return {};
    }

    std::vector<Supplier> suppliers;
    std::optional<QString> failure;

private:
    // Erases before it appends, so one supplier is left per id, and a replaced one moves to the
    // end.
    std::expected<Supplier, Failure> store(const Supplier& supplier) {
        if (failure) return std::unexpected(CacheFailure(*failure));
        std::erase_if(suppliers, [&](const Supplier& stored) { return stored.id == supplier.id; });
        suppliers.push_back(supplier);
        return supplier;
    }
};

}  // namespace morvane::test
