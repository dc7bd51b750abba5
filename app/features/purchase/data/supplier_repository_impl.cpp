/*
 * Lists, saves and removes suppliers in a box keyed by supplier id. add() and update() differ only
 * in the wording they hand to store(); remove() follows the same steps with a deletion mark in
 * place of a stamp. The box is changed first, then the sync data, and the two optional callbacks
 * run last. The work runs inside guardStoreCall(), which gives callers a std::expected.
 */
#include "features/purchase/data/supplier_repository_impl.h"

#include <algorithm>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "features/inventory/data/stock_boxes.h"

namespace morvane {

namespace {

const QString kModule = QStringLiteral("suppliers");

}  // namespace

SupplierRepositoryImpl::SupplierRepositoryImpl(stowbox::Box<SupplierModel> suppliers, SyncMeta& syncMeta,
                                               ScheduleSync scheduleSync, RecordActivity recordActivity)
    : m_suppliers(std::move(suppliers)),
      m_syncMeta(syncMeta),
      m_scheduleSync(std::move(scheduleSync)),
      m_recordActivity(std::move(recordActivity)) {}

std::expected<std::vector<Supplier>, Failure> SupplierRepositoryImpl::getAll() {
    return guardStoreCall([&] {
        std::vector<Supplier> suppliers;
        for (const std::shared_ptr<SupplierModel>& model : m_suppliers.values())
            if (model) suppliers.push_back(model->toEntity());
        // Names are compared in lower case, so "alpha2" comes before "Beta". The stable sort keeps
        // names that differ only in case in the order the box gave them.
        std::stable_sort(suppliers.begin(), suppliers.end(),
                         [](const Supplier& a, const Supplier& b) { return a.name.toLower() < b.name.toLower(); });
        return suppliers;
    });
}

std::expected<Supplier, Failure> SupplierRepositoryImpl::store(const Supplier& supplier, const QString& action,
                                                               const QString& verb) {
    return guardStoreCall([&] {
        // Nothing checks whether the id is already stored: add() replaces an existing record, and
        // update() creates a missing one.
        m_suppliers.put(recordKey(supplier.id), std::make_shared<SupplierModel>(SupplierModel::fromEntity(supplier)));
        m_syncMeta.touchSupplier(supplier.id);
        if (m_scheduleSync) m_scheduleSync();
        if (m_recordActivity)
            m_recordActivity(action, kModule, verb + supplier.name, {.entityId = supplier.id, .after = supplier.mobile});
        return supplier;
    });
}

std::expected<Supplier, Failure> SupplierRepositoryImpl::add(const Supplier& supplier) {
    return store(supplier, QStringLiteral("created"), QStringLiteral("Added "));
}

std::expected<Supplier, Failure> SupplierRepositoryImpl::update(const Supplier& supplier) {
    return store(supplier, QStringLiteral("updated"), QStringLiteral("Updated "));
}

std::expected<void, Failure> SupplierRepositoryImpl::remove(const QString& id) {
    return guardStoreCall([&] {
        const std::shared_ptr<SupplierModel> stored = m_suppliers.get(recordKey(id));
        // The name has to be read before the record is deleted, as the log entry needs it. An id
        // that is not stored is logged as "Removed supplier".
        const QString name = stored ? stored->name : QStringLiteral("supplier");
        m_suppliers.deleteKey(recordKey(id));
        // Marked even when nothing was stored under the id, so such a removal still reaches sync.
        m_syncMeta.markDeleted(QStringLiteral("supplier"), id, m_syncMeta.nowMs());
        if (m_scheduleSync) m_scheduleSync();
        if (m_recordActivity)
            m_recordActivity(QStringLiteral("deleted"), kModule, QStringLiteral("Removed ") + name, {.entityId = id});
    });
}

}  // namespace morvane
