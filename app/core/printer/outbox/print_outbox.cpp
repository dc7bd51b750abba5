/*
 * Prints the receipts of bills whose ids wait in the settings box and takes an id off the list
 * once it is settled. A flush works through the list as it stood at the start: it fetches a bill,
 * awaits its print and then forgets the id. An id whose bill cannot be read or whose print fails
 * is passed over and stays listed.
 */
#include "core/printer/outbox/print_outbox.h"

#include "core/printer/printer_logger.h"
#include "core/printer/printer_service.h"
#include "core/sync/setting_reads.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane {

namespace {

constexpr const char* kKey = "print_outbox_v1";

}  // namespace

PrintOutbox::PrintOutbox(stowbox::Box<stowbox::Value> settings, BillBox bills,
                         stowbox::Box<ShopModel> shops)
    : m_settings(std::move(settings)), m_bills(std::move(bills)), m_shops(std::move(shops)) {}

QStringList forgottenPrintIds(const QStringList& ids, const QString& id) {
    QStringList kept;
    for (const QString& each : ids)
        if (each != id) kept.append(each);
    return kept;
}

QStringList PrintOutbox::ids() const {
    QStringList ids;
    std::optional<stowbox::Value> stored;
    try {
        stored = m_settings.get(kKey);
    } catch (...) {
        return ids;
    }
    if (!stored) return ids;
    const auto add = [&ids](const QString& id) {
        if (!id.isEmpty()) ids.append(id);
    };
    if (const auto* texts = stored->tryAs<stowbox::TextList>())
        for (const std::string& id : *texts) add(QString::fromStdString(id));
    // Ids stored as integers are taken as text, 42 as "42"; the next forget then writes the list
    // back as texts.
    if (const auto* ints = stored->tryAs<stowbox::IntList>())
        for (std::int64_t id : *ints) add(QString::number(id));
    if (const auto* values = stored->tryAs<stowbox::ValueList>())
        for (const stowbox::Value& id : *values) add(settingText(&id));
    return ids;
}

void PrintOutbox::forget(const QString& billId) {
    stowbox::TextList kept;
    for (const QString& id : forgottenPrintIds(ids(), billId)) kept.push_back(id.toStdString());
    m_settings.put(kKey, stowbox::Value(std::move(kept)));
}

// A missing or unreadable shop gives a default Shop, so the waiting receipts still go to print.
Shop PrintOutbox::storedShop() const {
    try {
        if (const std::shared_ptr<ShopModel> shop = m_shops.get(ShopRepositoryImpl::kShopKey)) return *shop;
    } catch (...) {
        PrinterLogger::e(QStringLiteral("outbox shop"), PrinterLogger::currentError());
    }
    return Shop{};
}

QCoro::Task<> PrintOutbox::flush(PrinterService& printers) {
    const QStringList waiting = ids();
    if (waiting.isEmpty() || !printers.hasSavedPrinter()) co_return;
    const Shop shop = storedShop();
    for (const QString& id : waiting) {
        std::shared_ptr<BillModel> stored;
        try {
            stored = m_bills.get(id.toStdString());
        } catch (...) {
            PrinterLogger::e(QStringLiteral("outbox bill ") + id, PrinterLogger::currentError());
            continue;  // unreadable now; tried again at the next start
        }
        // No bill under the id means nothing is left to print, so the id leaves as well.
        bool done = !stored;
        if (stored) {
            // The bill and the shop are locals of the coroutine and live on while the print is
            // awaited; the printer service and this outbox must be kept alive by the caller until
            // the flush ends.
            const Bill bill = stored->toEntity();
            const PrintJobResult result = co_await printers.printReceipt(bill, shop);
            done = result.succeeded();
        }
        // The id leaves only after a success, so a program stopped between print and forget prints
        // that receipt again at the next flush.
        if (!done) continue;
        try {
            forget(id);
        } catch (...) {
            PrinterLogger::e(QStringLiteral("outbox forget ") + id, PrinterLogger::currentError());
        }
    }
}

}  // namespace morvane
