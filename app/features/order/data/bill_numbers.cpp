#include "features/order/data/bill_numbers.h"

#include <QDebug>

#include <limits>
#include <optional>
#include <stdexcept>

#include "core/error/store_guard.h"
#include "core/sync/sync_ids.h"
#include "features/order/domain/credit_note.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane {

BillNumbers::BillNumbers(Services services) : m_services(std::move(services)) {}

QString BillNumbers::prefixOf(const QString& invoicePrefix) {
    QString kept;
    for (const QChar c : invoicePrefix.trimmed().toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-') kept.append(c);
    return kept.isEmpty() ? QStringLiteral("INV") : kept;
}

BillNumbers::Series BillNumbers::series() const {
    const std::shared_ptr<ShopModel> shop = m_services.shop.get(stowbox::Key(std::string(ShopRepositoryImpl::kShopKey)));
    const QString invoicePrefix = shop ? shop->invoicePrefix : QString();
    const QString deviceId = m_services.deviceId();
    if (m_lastSeries && m_lastSeries->invoicePrefix == invoicePrefix && m_lastSeries->deviceId == deviceId)
        return m_lastSeries->series;
    const QString prefix = prefixOf(invoicePrefix);
    const QString device = SyncIds::deviceShortFromUuid(deviceId);
    Series made{SyncIds::billNoHead(device, prefix),
                stowbox::Key((QStringLiteral("invoice_seq_") + prefix + u'_' + device).toStdString())};
    m_lastSeries = SeriesOf{invoicePrefix, deviceId, made};
    return made;
}

std::int64_t BillNumbers::counter(const Series& series) const {
    const std::optional<stowbox::Value> stored = m_services.settings.get(series.counterKey);
    if (!stored || stored->isNull()) return 0;
    if (!stored->is<std::int64_t>())
        throw std::runtime_error("The bill counter " + series.counterKey.toString() + " holds no whole number");
    return stored->as<std::int64_t>();
}

QString BillNumbers::localNo(const Series& series, std::int64_t sequence) const {
    return SyncIds::billNoAfter(series.head, sequence);
}

QCoro::Task<std::expected<QString, Failure>> BillNumbers::next() {
    const InvoiceNumberApi server = m_services.server;
    if (const std::optional<QString> fromServer = co_await server.next(m_services.sessionToken()))
        co_return *fromServer;
    co_return guardStoreCall([this] {
        const Series current = series();
        const std::int64_t committed = counter(current);
        // A save the disk cut short after its bill landed leaves the counter behind that bill's
        // number. The look-ups that tell are made again first where the disk could not write
        // them, and where they cannot be, no number is handed out.
        const std::int64_t held = highestHeld(current, committed);
        if (held > committed) moveCounter(current, held);
        return localNo(current, held + 1);
    });
}

void BillNumbers::commit(const QString& billNo) {
    const QString number = billNo.trimmed();
    if (number.isEmpty()) return;
    try {
        const Series current = series();
        const std::int64_t n = counter(current);
        for (std::int64_t i = n + 1; i <= n + 3; ++i) {
            if (localNo(current, i) != number) continue;
            m_services.settings.put(current.counterKey, stowbox::Value(i));
            return;
        }
    } catch (const std::exception&) {
        // A counter left behind stays where it was; the next number is checked against it again.
    }
}

std::int64_t BillNumbers::highestHeld(const Series& series, std::int64_t committed) {
    // A stop leaves at most the numbers of the sales in flight beyond the counter; a few numbers
    // in a row that no bill holds end the look.
    constexpr int kMissesToStop = 8;
    std::int64_t highest = committed;
    // The numbers a stop can leave beyond the counter are the newest bills': from the day before
    // the newest bill's on, should the look-ups be in the making. Ready look-ups answer for every
    // bill without it, so the newest bill's time, a walk of the index by day, is read only then.
    constexpr std::int64_t kDayMs = 86'400'000;
    std::optional<std::int64_t> fromNewestMs;
    const auto fromMs = [&] {
        if (m_services.bills.lookupsReady()) return std::int64_t{0};
        if (!fromNewestMs)
            fromNewestMs =
                m_services.bills.latestBefore(std::numeric_limits<std::int64_t>::max()).value_or(0) - 2 * kDayMs;
        return *fromNewestMs;
    };
    int misses = 0;
    for (std::int64_t sequence = committed + 1; misses < kMissesToStop; ++sequence) {
        const QString number = localNo(series, sequence);
        bool held = false;
        for (const std::shared_ptr<BillModel>& bill : m_services.bills.numberedSince(number, fromMs()))
            // A credit note's number is its sale's, never one of the counter's.
            // A number printed on a receipt stays taken after the shop's series renamed it.
            held = held || ((bill->billNo == number || bill->provisionalNo == number) &&
                            !bill->id.startsWith(QLatin1String(kCreditNoteIdPrefix)));
        if (held) {
            highest = sequence;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return highest;
}

void BillNumbers::moveCounter(const Series& series, std::int64_t sequence) {
    try {
        m_services.settings.put(series.counterKey, stowbox::Value(sequence));
    } catch (const std::exception& error) {
        // The stored bills hold the numbers all the same, and the next number looks past them again.
        qWarning().noquote() << "[BillNumbers] the counter could not be moved past the stored bills:"
                             << error.what();
    }
}

void BillNumbers::holdStoredNumbers() {
    try {
        const Series current = series();
        const std::int64_t committed = counter(current);
        const std::int64_t highest = highestHeld(current, committed);
        if (highest > committed) moveCounter(current, highest);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[BillNumbers] the stored bills' numbers could not be looked up:" << error.what();
    }
}

void BillNumbers::holdNumbers(const QStringList& billNos) {
    try {
        const Series current = series();
        const std::int64_t committed = counter(current);
        std::int64_t highest = committed;
        for (const QString& billNo : billNos) {
            const QString number = billNo.trimmed();
            bool ok = false;
            const std::int64_t sequence = number.mid(number.lastIndexOf(u'-') + 1).toLongLong(&ok);
            if (ok && sequence > highest && localNo(current, sequence) == number) highest = sequence;
        }
        if (highest > committed) m_services.settings.put(current.counterKey, stowbox::Value(highest));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[BillNumbers] the counter could not be moved past the restored bills:"
                             << error.what();
    }
}

QCoro::Task<> BillNumbers::release(QString billNo) {
    const QString number = billNo.trimmed();
    if (number.isEmpty()) co_return;
    try {
        const Series current = series();
        const std::int64_t n = counter(current);
        if (n > 0 && localNo(current, n) == number) m_services.settings.put(current.counterKey, stowbox::Value(n - 1));
    } catch (const std::exception&) {
        // As for commit.
    }
    if (number.contains(u'/')) {
        const InvoiceNumberApi server = m_services.server;
        co_await server.release(m_services.sessionToken(), number);
    }
}

}  // namespace morvane
