/*
 * Holds the loaded bills as one newest-first list: a continuous stretch from `loadedFrom` on, plus
 * at most one picked period before it. Events come in through `add`, and their handlers work on a
 * copy of the list, first folding in the bills the store reported as written. Results leave
 * through `emitState`, which replaces the state and signals it. The first successful load has to
 * come before paging or picking a period, as both build on `loadedFrom`. Failures go out as a
 * message on the state.
 */
#include "features/order/presentation/bloc/order_bloc.h"

#include <algorithm>
#include <utility>

#include "core/utils/clock.h"
#include "features/order/domain/bill_code.h"
#include "features/order/domain/order_repository.h"

namespace morvane {

namespace {

// Joins the lambdas into one visitor, so `std::visit` picks the handler by event type. An event
// type without a lambda fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Later than any bill a clock can stamp.
const QDateTime kEndOfTime = QDateTime::fromMSecsSinceEpoch(253'402'300'799'000, Qt::UTC);

bool matches(const Bill& bill, const QString& query) {
    return bill.billNo.toLower().contains(query) || bill.provisionalNo.toLower().contains(query) ||
           bill.customerName.toLower().contains(query) ||
           bill.customerMobile.contains(query) || bill.waiterName.toLower().contains(query) ||
           bill.tableLabel.toLower().contains(query) || bill.settlementSummary().toLower().contains(query);
}

// The order the store gives: newest first, equal times by id.
bool newerFirst(const Bill& a, const Bill& b) {
    return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
}

// `bills` with `more` merged in, newest first; a bill of `more` replaces one of the same id.
QList<Bill> merged(const QList<Bill>& bills, const QList<Bill>& more) {
    // `bills` must already be newest first, because only the appended part is sorted before the
    // two runs are merged. Ids are matched between the lists, not within `more`, so `more` should
    // not name a bill twice.
    QSet<QString> replaced;
    for (const Bill& bill : more) replaced.insert(bill.id);
    QList<Bill> result;
    result.reserve(bills.size() + more.size());
    for (const Bill& bill : bills)
        if (!replaced.contains(bill.id)) result.append(bill);
    const qsizetype kept = result.size();
    result.append(more);
    std::sort(result.begin() + kept, result.end(), newerFirst);
    std::inplace_merge(result.begin(), result.begin() + kept, result.end(), newerFirst);
    return result;
}

}  // namespace

OrderBloc::OrderBloc(OrderRepository& repository, const Clock& clock, QObject* parent)
    : QObject(parent), m_repository(repository), m_clock(clock) {
    // The listener can be called after this object is gone. Capturing the set weakly instead of
    // `this` turns such a call into a no-op.
    m_repository.watchBills([changed = std::weak_ptr<QSet<QString>>(m_changed)](const QString& id) {
        if (const std::shared_ptr<QSet<QString>> ids = changed.lock()) ids->insert(id);
    });
}

void OrderBloc::add(const OrderEvent& event) {
    std::visit(Overloaded{[this](const LoadOrders& e) { onLoad(e); }, [this](const LoadOlderOrders&) { onLoadOlder(); },
                          [this](const LoadOrderPeriod& e) { onLoadPeriod(e); },
                          [this](const VoidOrder& e) { onVoid(e); }, [this](const SearchOrders& e) { onSearch(e); },
                          [](const DeleteOrder&) {}},
               event);
}

QList<Bill> OrderBloc::billsNumbered(const QString& code) {
    const QString wanted = normalizeBillCode(code);
    QList<Bill> numbered;
    if (wanted.isEmpty()) return numbered;
    // The store's look-up is capped and may return bills that match in other ways, so each one is
    // checked against the normalized code.
    for (const Bill& bill : m_repository.findBills(code, kFoundLimit).value_or(QList<Bill>()))
        if (billAnswersTo(bill.billNo, bill.provisionalNo, wanted)) numbered.append(bill);
    return numbered;
}

QList<Bill> OrderBloc::filterBills(const QList<Bill>& bills, const QString& query) {
    if (query.isEmpty()) return bills;
    QList<Bill> found;
    for (const Bill& bill : bills)
        if (matches(bill, query)) found.append(bill);
    return found;
}

// On 20 May the window starts on 1 May. On 3 May, seven days back is 26 April, which is earlier
// than the 1st and wins, so the start of a month still shows a full week.
QDateTime OrderBloc::windowStart(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    const QDate first = std::min(QDate(today.year(), today.month(), 1), today.addDays(-7));
    return QDateTime(first, QTime(0, 0));
}

void OrderBloc::onLoad(const LoadOrders& event) { load(event.silent, event.silent); }

void OrderBloc::load(bool silent, bool keepsSearch) {
    if (!silent) emitState(m_state.copyWith({.status = OrderStatus::loading}));
    const QDateTime window = windowStart(QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()));
    QList<Bill> bills;
    // The window is read from the store until one read succeeds; a failure leaves `m_loaded`
    // false, so the next load tries again. Later loads start from the list in memory and read only
    // what changed or is missing.
    if (!m_loaded) {
        // Every write until now is in what is read here.
        m_changed->clear();
        const std::expected<QList<Bill>, Failure> loaded = m_repository.getBills({window, kEndOfTime});
        if (!loaded) {
            emitState(m_state.copyWith({.status = OrderStatus::error, .message = loaded.error().message}));
            return;
        }
        bills = *loaded;
        m_loaded = true;
        m_state.loadedFrom = window;
    } else {
        bills = m_state.bills;
        applyChanges(bills);
        if (!silent) {
            // Back to the window: the older days and the period paged in go, as the screen that
            // asked for them did.
            m_picked.reset();
            // Time moving on, as into a new month, makes the window start later and the list is
            // cut. Otherwise the stretch is extended back, which does nothing when both starts are
            // equal.
            if (window > m_state.loadedFrom) {
                bills.erase(std::remove_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.createdAt < window; }),
                            bills.end());
                m_state.loadedFrom = window;
            } else if (const std::expected<void, Failure> extended = extendTo(window, bills); !extended) {
                emitState(m_state.copyWith({.status = OrderStatus::error, .message = extended.error().message}));
                return;
            }
            // Bills of the dropped period can still be in the list after the extending branch.
            // They lie before the stretch and no pick covers them any more, so they go.
            bills.erase(std::remove_if(bills.begin(), bills.end(),
                                       [&](const Bill& b) { return b.createdAt < m_state.loadedFrom; }),
                        bills.end());
        }
    }
    // A failed look-up counts as no older bills. The flag is written straight into `m_state`, and
    // `emitLoaded` carries it into the next state.
    m_state.hasOlder = m_repository.latestBillBefore(m_state.loadedFrom).value_or(std::nullopt).has_value();
    emitLoaded(std::move(bills), keepsSearch ? m_state.searchQuery : QString());
}

void OrderBloc::onLoadOlder() {
    if (!m_loaded || !m_state.hasOlder) return;
    const std::expected<std::optional<QDateTime>, Failure> latest = m_repository.latestBillBefore(m_state.loadedFrom);
    if (!latest) {
        emitState(m_state.copyWith({.message = latest.error().message}));
        return;
    }
    QList<Bill> bills = m_state.bills;
    applyChanges(bills);
    // With the newest older bill on 20 May, the stretch starts on 14 May at midnight: going back
    // `kPageDays - 1` = 6 days makes seven days with the 20th itself.
    if (*latest) {
        // The stretch starts at the day of the newest older bill: days without bills are skipped.
        const QDateTime from((*latest)->toLocalTime().date().addDays(-(kPageDays - 1)), QTime(0, 0));
        if (const std::expected<void, Failure> extended = extendTo(from, bills); !extended) {
            emitState(m_state.copyWith({.message = extended.error().message}));
            return;
        }
        m_state.hasOlder = m_repository.latestBillBefore(m_state.loadedFrom).value_or(std::nullopt).has_value();
    } else {
        m_state.hasOlder = false;
    }
    emitLoaded(std::move(bills), m_state.searchQuery);
}

void OrderBloc::onLoadPeriod(const LoadOrderPeriod& event) {
    // Picking a period needs a loaded stretch to join on to, so a silent load runs first; if that
    // fails, its error state stands and the pick is dropped.
    if (!m_loaded) onLoad(LoadOrders{true});
    if (!m_loaded || event.period.from > event.period.to) return;
    QList<Bill> bills = m_state.bills;
    applyChanges(bills);
    const BillPeriod& period = event.period;
    // The earlier pick goes with this one.
    bills.erase(std::remove_if(bills.begin(), bills.end(),
                               [&](const Bill& b) {
                                   return b.createdAt < m_state.loadedFrom &&
                                          (b.createdAt < period.from || b.createdAt > period.to);
                               }),
                bills.end());
    m_picked.reset();
    // Only the part before the loaded stretch is read, ending one millisecond short of it. A
    // period that lies wholly inside the stretch needs no read and leaves no pick behind.
    if (period.from < m_state.loadedFrom) {
        const QDateTime to = std::min(period.to, m_state.loadedFrom.addMSecs(-1));
        const std::expected<QList<Bill>, Failure> picked = m_repository.getBills({period.from, to});
        if (!picked) {
            emitState(m_state.copyWith({.message = picked.error().message}));
            return;
        }
        bills = merged(bills, *picked);
        m_picked = period;
    }
    emitLoaded(std::move(bills), m_state.searchQuery);
}

void OrderBloc::onVoid(const VoidOrder& event) {
    const std::expected<void, Failure> voided = m_repository.voidBill(event.billId);
    if (!voided) {
        emitState(m_state.copyWith({.message = voided.error().message}));
        return;
    }
    // The search stays in force: the box still shows it, and the voided bill stays in view with
    // its mark, where the list used to show every bill under a search for one.
    load(false, true);
}

void OrderBloc::onSearch(const SearchOrders& event) {
    const QString query = event.query.trimmed().toLower();
    emitState(m_state.copyWith({.filteredBills = searched(m_state.bills, query), .searchQuery = query}));
}

void OrderBloc::applyChanges(QList<Bill>& bills) {
    if (m_changed->isEmpty()) return;
    // The shared set is emptied in place, not replaced, so the listener's weak pointer stays valid
    // and later writes gather for the next look. Changed bills are taken out first and come back
    // only if the store still has them and their time falls in a kept range.
    const QSet<QString> ids = std::exchange(*m_changed, {});
    bills.erase(std::remove_if(bills.begin(), bills.end(), [&](const Bill& b) { return ids.contains(b.id); }),
                bills.end());
    QList<Bill> fresh;
    for (const QString& id : ids) {
        // A bill gone from the store reads as not found, and stays out.
        const std::expected<Bill, Failure> stored = m_repository.getBillById(id);
        if (stored && keeps(stored->createdAt)) fresh.append(*stored);
    }
    bills = merged(bills, fresh);
}

std::expected<void, Failure> OrderBloc::extendTo(const QDateTime& from, QList<Bill>& bills) {
    if (from >= m_state.loadedFrom) return {};
    const std::expected<QList<Bill>, Failure> older = m_repository.getBills({from, m_state.loadedFrom.addMSecs(-1)});
    if (!older) return std::unexpected(older.error());
    // The list and `loadedFrom` move together, and only after the read succeeded, so a failure
    // leaves both as they were. Bills already present from a picked period are replaced by id, not
    // doubled.
    bills = merged(bills, *older);
    m_state.loadedFrom = from;
    if (m_picked && m_picked->from >= from) m_picked.reset();  // inside the stretch now
    return {};
}

bool OrderBloc::keeps(const QDateTime& at) const {
    return at >= m_state.loadedFrom || (m_picked && at >= m_picked->from && at <= m_picked->to);
}

// Bills found in the store go into the filtered list alone, never into the loaded bills. Where
// both sides find a bill, the store's copy wins. `kFoundLimit` caps the store's side only.
QList<Bill> OrderBloc::searched(const QList<Bill>& bills, const QString& query) {
    QList<Bill> found = filterBills(bills, query);
    if (query.isEmpty()) return found;
    // A failed look-up leaves the loaded bills that match.
    return merged(found, m_repository.findBills(query, kFoundLimit).value_or(QList<Bill>()));
}

void OrderBloc::emitLoaded(QList<Bill> bills, const QString& query) {
    // Filtering comes before `bills` is moved away below. `query` may refer to
    // `m_state.searchQuery` itself, which stays intact until the new state is complete.
    QList<Bill> filtered = searched(bills, query);
    emitState(m_state.copyWith({.status = OrderStatus::loaded,
                                .bills = std::move(bills),
                                .filteredBills = std::move(filtered),
                                .searchQuery = query}));
}

void OrderBloc::emitState(OrderState state) {
    // The state is replaced before the signal, so listeners that call `state()` see the new one.
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace morvane
