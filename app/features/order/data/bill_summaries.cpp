#include "features/order/data/bill_summaries.h"

#include <QDebug>

#include <algorithm>

#include "core/data/makings_by_box.h"
#include "core/i18n/app_language_settings.h"
#include "features/order/data/bill_summary_edits.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

const Key kCheckKey("check");

// The bills taken in, whether a write of stored bills is under way, and how many entries the three
// boxes held after the last write: an entry lost to damage shows as a count that disagrees. A check
// of the two boxes kept before the list-price sales agrees with nothing, so they are made at open.
struct Check {
    BillIdPrint print;
    bool inDoubt = false;
    std::int64_t keptEntries = 0;  // besides the check itself
    std::int64_t soldEntries = 0;
    std::int64_t listSalesEntries = 0;

    static Check stored(const stowbox::LazyBox<Value>& kept) {
        const std::optional<Value> value = kept.get(kCheckKey);
        const stowbox::IntList* parts = value ? value->tryAs<stowbox::IntList>() : nullptr;
        if (!parts || parts->size() != 6) return {.print = {.count = -1}, .inDoubt = true};  // agrees with nothing
        return {.print = {.count = (*parts)[0], .hashes = std::uint64_t((*parts)[1])},
                .inDoubt = (*parts)[2] != 0,
                .keptEntries = (*parts)[3],
                .soldEntries = (*parts)[4],
                .listSalesEntries = (*parts)[5]};
    }
    std::pair<Key, Value> record() const {
        return {kCheckKey, stowbox::IntList{print.count, std::int64_t(print.hashes), inDoubt ? 1 : 0, keptEntries,
                                            soldEntries, listSalesEntries}};
    }
    // Whether the boxes hold the entries it counts.
    bool countsEntriesOf(const BillSummaries& summaries) const {
        return std::int64_t(summaries.kept().length()) == keptEntries + 1 &&
               std::int64_t(summaries.sold().length()) == soldEntries &&
               std::int64_t(summaries.listSales().length()) == listSalesEntries;
    }
};

// The check after `edit` and the sales were written, the check itself written with them.
Check checkAfter(Check check, const KeptBoxEdit& edit, const BillSummaries& summaries) {
    check.keptEntries = std::int64_t(edit.lengthAfterWrite()) - (edit.box().containsKey(kCheckKey) ? 1 : 0);
    check.soldEntries = std::int64_t(summaries.sold().length());
    check.listSalesEntries = std::int64_t(summaries.listSales().length());
    return check;
}

// A box holds nothing the bills do not: one that cannot be opened is made again from them.
template <class Open>
auto openOrRemake(stowbox::StowboxImpl& engine, const char* name, Open open) {
    try {
        return open();
    } catch (const stowbox::StowboxLockError&) {
        throw;
    } catch (const stowbox::StowboxError& error) {
        qWarning().noquote() << QStringLiteral("The kept box %1 could not be opened and is made again: %2")
                                    .arg(QLatin1String(name), QString::fromStdString(error.message()));
        if (engine.isBoxOpen(name)) engine.getBoxWithoutCheckInternal(name)->close();
        engine.deleteBoxFromDisk(name);
        return open();
    }
}

using Makings = MakingsByBox<BillSummaries::Making>;

}  // namespace

QString BillSummaries::Making::text() const {
    return t("Bill look-ups are being prepared (%1%). Try again in a moment.").arg(percent());
}

BillSummaries::BillSummaries(stowbox::LazyBox<Value> kept, stowbox::Box<Value> sold, stowbox::Box<Value> listSales)
    : m_kept(std::move(kept)), m_sold(std::move(sold)), m_listSales(std::move(listSales)) {}

BillSummaries BillSummaries::open(stowbox::StowboxImpl& engine, const std::shared_ptr<stowbox::StowboxCipher>& cipher) {
    stowbox::LazyBox<Value> kept =
        openOrRemake(engine, kKeptName, [&] { return engine.openLazyBox<Value>(kKeptName, cipher); });
    stowbox::Box<Value> sold = openOrRemake(engine, kSoldName, [&] { return engine.openBox<Value>(kSoldName, cipher); });
    stowbox::Box<Value> listSales =
        openOrRemake(engine, kListSalesName, [&] { return engine.openBox<Value>(kListSalesName, cipher); });
    return BillSummaries(std::move(kept), std::move(sold), std::move(listSales));
}

BillSummaries BillSummaries::of(const stowbox::StowboxImpl& engine) {
    return BillSummaries(engine.lazyBox<Value>(kKeptName), engine.box<Value>(kSoldName),
                         engine.box<Value>(kListSalesName));
}

bool BillSummaries::agreeWith(const BillIdPrint& print) const {
    const Check check = Check::stored(m_kept);
    return !check.inDoubt && check.print == print && check.countsEntriesOf(*this);
}

bool BillSummaries::agreeWithCount(std::size_t bills) const {
    const Check check = Check::stored(m_kept);
    return !check.inDoubt && check.print.count == std::int64_t(bills) && check.countsEntriesOf(*this);
}

void BillSummaries::markInDoubt() {
    if (making()) return;  // it agrees with nothing already
    Check check = Check::stored(m_kept);
    if (check.inDoubt) return;
    check.inDoubt = true;
    auto [key, value] = check.record();
    m_kept.put(key, std::move(value));
    // Before the bills: a stop may keep them on disk without what follows here.
    m_kept.flush();
}

void BillSummaries::clearDoubt() {
    if (making()) return;
    Check check = Check::stored(m_kept);
    if (!check.inDoubt || check.print.count < 0) return;
    check.inDoubt = false;
    auto [key, value] = check.record();
    m_kept.put(key, std::move(value));
}

void BillSummaries::apply(const std::vector<Change>& changes) {
    if (const std::shared_ptr<Making> under = making()) {
        under->note(changes);
        return;
    }
    BillSummaryEdits edits(m_kept, m_sold, m_listSales);
    Check check = Check::stored(m_kept);
    check.inDoubt = false;
    for (const Change& change : changes) {
        const Bill* before = change.before ? &*change.before : nullptr;
        const Bill* after = change.after ? &*change.after : nullptr;
        // What an unreadable bill added cannot be taken off: only a new start can tell.
        if (change.existed && !before) check.inDoubt = true;
        if (!change.existed && after) check.print.add(change.id);
        if (change.existed && !after) check.print.remove(change.id);
        edits.update(change.id, before, after);
    }
    edits.stage();
    edits.sold().write();
    edits.listSales().write();
    edits.kept().write(checkAfter(check, edits.kept(), *this).record());
}

void BillSummaries::rebuild(const stowbox::LazyBox<BillModel>& bills) {
    m_kept.clear();
    m_sold.clear();
    m_listSales.clear();
    BillSummaryEdits edits(m_kept, m_sold, m_listSales);
    std::size_t taken = 0;
    // In the order the bills lie in the file, as the making after the window takes them: the
    // look-ups then list them in the same order whichever made them.
    bills.impl()->places().visitFrames([&](const stowbox::KeyPlace&, Key&& key, stowbox::Value&& value) {
        const std::shared_ptr<BillModel> model = value.asRecord<BillModel>();
        if (!model) return true;
        const Bill bill = model->toEntity();
        edits.update(billIdOf(key), nullptr, &bill);
        ++taken;
        return true;
    });
    edits.stage();
    edits.sold().write();
    edits.listSales().write();
    edits.kept().write(checkAfter(Check{.print = BillIdPrint::of(bills)}, edits.kept(), *this).record());
    m_sold.flush();
    m_listSales.flush();
    m_kept.flush();
    if (taken > 0)
        qDebug().noquote() << QStringLiteral("The bills' look-ups and summaries were made again from %1 bill(s)").arg(taken);
}

void BillSummaries::markToBeMade() {
    if (making()) return;
    // Written in doubt, it agrees with no bills whatever is written before the making ends.
    Check check = Check::stored(m_kept);
    check.inDoubt = true;
    auto [key, value] = check.record();
    m_kept.put(key, std::move(value));
    m_kept.flush();
    Makings::start(m_kept.impl());
}

std::shared_ptr<BillSummaries::Making> BillSummaries::making() const {
    return Makings::of(m_kept.impl().get());
}

void BillSummaries::dropMaking() {
    Makings::drop(m_kept.impl().get());
}

void BillSummaries::settleMaking(const std::vector<Change>& changes, const BillIdPrint& print) {
    dropMaking();
    BillSummaryEdits edits(m_kept, m_sold, m_listSales);
    for (const Change& change : changes)
        edits.update(change.id, change.before ? &*change.before : nullptr, change.after ? &*change.after : nullptr);
    edits.stage();
    edits.sold().write();
    edits.listSales().write();
    edits.kept().write(checkAfter(Check{.print = print}, edits.kept(), *this).record());
    m_sold.flush();
    m_listSales.flush();
    m_kept.flush();
}

void BillSummaries::clear() {
    dropMaking();
    m_sold.clear();
    m_listSales.clear();
    m_kept.clear();
    auto [key, value] = Check{}.record();
    m_kept.put(key, std::move(value));
}

std::vector<std::string> BillSummaries::idsNumbered(const QString& normalizedNo) const {
    return BillLookupEdit::idsNumbered(m_kept, normalizedNo);
}

std::vector<IdAt> BillSummaries::idsOfMobile(const QString& mobile) const {
    return BillLookupEdit::idsOfMobile(m_kept, mobile);
}

CustomerBillDues BillSummaries::duesOf(const QString& mobile) const {
    return CustomerDuesEdit::duesOf(m_kept, mobile);
}

QList<TopSellerRow> BillSummaries::soldItems() const {
    return SoldItemsEdit::rows(m_sold);
}

ListPriceSales BillSummaries::listPriceSales() const {
    return ListPriceSalesEdit::sales(m_listSales);
}

}  // namespace morvane
