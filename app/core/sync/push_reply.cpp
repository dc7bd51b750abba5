#include "core/sync/push_reply.h"

#include "core/sync/sync_sections.h"

#include <QDebug>
#include <QStringList>

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"

namespace morvane {

namespace {

constexpr std::size_t kNamedInNotice = 3;

// "version" as a whole number; 0 when absent or no number.
std::int64_t versionOf(const SyncJson& entry) {
    const auto version = entry.find("version");
    return version != entry.end() && version->is_number() ? jsonInteger(*version).value_or(0) : 0;
}

CustomerModel customerFrom(const SyncJson& server, const QString& id, std::int64_t cut) {
    CustomerModel c;
    c.id = id;
    c.name = pulledAnyText(server, "name");
    c.mobile = pulledAnyText(server, "mobile");
    c.gstin = pulledAnyText(server, "gstin");
    c.address = pulledAnyText(server, "address");
    c.notes = pulledAnyText(server, "notes");
    c.creditLimit = pulledNumber(server, "credit_limit", "creditLimit");
    c.openingDue = pulledNumber(server, "opening_due", "openingDue");
    c.updatedAtMs = pulledInteger(server, "updated_at_ms", nullptr, cut);
    c.createdAtMs = pulledInteger(server, "created_at_ms", "createdAtMs", c.updatedAtMs);
    return c;
}

CustomerPaymentModel customerPaymentFrom(const SyncJson& server, const QString& id, std::int64_t cut) {
    CustomerPaymentModel p;
    p.id = id;
    p.customerId = pulledAnyText(server, "customer_id", "customerId");
    p.customerMobile = pulledAnyText(server, "customer_mobile", "customerMobile");
    p.billId = pulledAnyText(server, "bill_id", "billId");
    p.amount = pulledNumber(server, "amount");
    p.paymentMode = pulledAnyText(server, "payment_mode", "paymentMode", QStringLiteral("cash"));
    p.note = pulledAnyText(server, "note");
    p.createdAtMs = pulledInteger(server, "created_at_ms", nullptr, cut);
    return p;
}

}  // namespace

PushReply::PushReply(const SyncStores& stores, std::vector<PendingProductImage>& pendingImages,
                     std::function<void()> scheduleSync)
    : m_meta(stores.meta),
      m_recipes(stores.recipes),
      m_renameBillStock(stores.renameBillStock),
      m_pendingImages(pendingImages),
      m_scheduleSync(std::move(scheduleSync)) {}

void PushReply::applyBillRenames(const SyncJson& renames) {
    if (!renames.is_array()) return;
    BillBox bills = StowboxDatabase::billBox();
    for (const SyncJson& rename : renames) {
        if (!rename.is_object()) continue;
        const QString id = pulledAnyText(rename, "id");
        const QString to = pulledAnyText(rename, "to");
        if (id.isEmpty() || to.isEmpty()) continue;
        const stowbox::Key key(id.toStdString());
        const std::shared_ptr<BillModel> stored = bills.get(key);
        if (!stored || stored->billNo == to) continue;
        const QString from = stored->billNo;
        auto renamed = std::make_shared<BillModel>(*stored);
        renamed->billNo = to;
        // The receipt in the customer's hand still reads the number it was printed with.
        if (renamed->provisionalNo.isEmpty()) renamed->provisionalNo = from;
        bills.put(key, std::move(renamed));
        if (m_renameBillStock && *m_renameBillStock) (*m_renameBillStock)(id, from, to);
        if (m_recipes) m_recipes->renameBill(from, to);
    }
}

void PushReply::rememberEntityVersions(const SyncJson& versions) {
    if (!versions.is_array()) return;
    for (const SyncJson& entry : versions) {
        if (!entry.is_object()) continue;
        m_meta.setDocVersion(pulledAnyText(entry, "type"), pulledAnyText(entry, "id"), versionOf(entry));
    }
}

bool PushReply::replaceLocal(const QString& type, const QString& id, const SyncJson& server, std::int64_t cut) {
    const stowbox::Key key(id.toStdString());
    if (type == QLatin1String("product")) {
        QStringList restored;
        ProductPull products(m_meta, m_pendingImages, m_scheduleSync);
        if (std::optional<ProductModel> product = products.upsertFromSync(server, false, restored))
            StowboxDatabase::productBox().put(key, std::make_shared<ProductModel>(std::move(*product)));
    } else if (type == QLatin1String("customer")) {
        StowboxDatabase::customerBox().put(key, std::make_shared<CustomerModel>(customerFrom(server, id, cut)));
    } else if (type == QLatin1String("customer_payment")) {
        StowboxDatabase::customerPaymentBox().put(
            key, std::make_shared<CustomerPaymentModel>(customerPaymentFrom(server, id, cut)));
    } else if (type == QLatin1String("bill")) {
        BillBox bills = StowboxDatabase::billBox();
        const std::shared_ptr<BillModel> stored = bills.get(key);
        bills.put(key, std::make_shared<BillModel>(billFromJson(server, stored.get())));
    } else if (type == QLatin1String("shop")) {
        // The server's copy wins whatever its stamp: this device's edit came after an older one.
        ShopSync::applyMap(server, true, m_meta);
    } else {
        return false;
    }
    return true;
}

std::optional<QString> PushReply::applyConflicts(const SyncJson& conflicts, std::int64_t cut) {
    if (!conflicts.is_array() || conflicts.empty()) return std::nullopt;
    std::vector<QString> names;
    for (const SyncJson& conflict : conflicts) {
        if (!conflict.is_object()) continue;
        const QString type = pulledAnyText(conflict, "type");
        const QString id = pulledAnyText(conflict, "id");
        const auto server = conflict.find("server");
        if (id.isEmpty() || server == conflict.end() || !server->is_object()) continue;
        const QString name = pulledAnyText(conflict, "name", nullptr, id).trimmed();
        if (!name.isEmpty()) names.push_back(name);
        bool replaced = false;
        try {
            replaced = replaceLocal(type, id, *server, cut);
        } catch (const std::invalid_argument& error) {
            // The local record stays; the server's copy comes again with the pull.
            qWarning().noquote() << QStringLiteral("[sync] conflict copy of %1 %2 not applied: %3")
                                        .arg(type, id, QString::fromUtf8(error.what()));
            continue;
        }
        if (!replaced) continue;
        m_meta.setDocVersion(type, id, versionOf(conflict));
        m_meta.stampFromServer(type, id, cut);
    }
    return conflictNotice(names);
}

std::optional<QString> PushReply::conflictNotice(const std::vector<QString>& names) {
    if (names.empty()) return std::nullopt;
    QStringList named;
    for (std::size_t i = 0; i < names.size() && i < kNamedInNotice; ++i) named.append(names[i]);
    QString notice = QStringLiteral("Another device saved ") + named.join(QStringLiteral(", "));
    if (names.size() > kNamedInNotice)
        notice += QStringLiteral(" and %1 more").arg(names.size() - kNamedInNotice);
    return notice + QStringLiteral(". That copy was kept.");
}

}  // namespace morvane
