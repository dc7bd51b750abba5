// What the kitchen was sent against what is ordered or billed, item by item.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "features/order/domain/bill.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// One item of one side: a product with one note, its quantity summed over that side's lines.
struct KotTallyEntry {
    QString name{};  // as on the last line of the item
    QString note{};  // as written on that line
    QString productId{};
    double qty = 0;  // whole units for counted items, thousandths for weighed ones

    bool operator==(const KotTallyEntry&) const = default;
};

// Items by key ("productId|trimmed note"), in the order their keys were first met.
class KotTallyAggregate final {
public:
    static QString keyOf(const QString& productId, const QString& note);

    // The entry of `key`, made with quantity 0 when it is new.
    KotTallyEntry& entry(const QString& key);
    const KotTallyEntry* find(const QString& key) const;
    const QList<QString>& keys() const { return m_keys; }

private:
    QList<QString> m_keys;
    QHash<QString, KotTallyEntry> m_entries;
};

struct KotTallyLine {
    QString name{};
    QString note{};
    double kotQty = 0;      // sent on tickets that are not cancelled
    double compareQty = 0;  // on the bill or on the order lines

    bool isMatched() const;
    bool operator==(const KotTallyLine&) const = default;
};

struct KotTallyResult {
    QList<KotTallyLine> lines{};  // the mismatched first, each group by name
    int kotCount = 0;             // tickets that are not cancelled
    QString label{};              // "Bill" or "Order": the compared side

    double totalKotQty() const;
    double totalCompareQty() const;
    int mismatchCount() const;
    bool isBalanced() const;  // also for no lines at all
};

// Pure: reads and writes no store.
class KotTally final {
public:
    KotTally() = delete;

    static KotTallyResult vsBill(const TableSession& session, const Bill& bill);
    static KotTallyResult vsOrder(const TableSession& session);

    static KotTallyAggregate aggregateKot(const TableSession& session);
    // Lines of no quantity are left out; every addition is rounded for the line's unit, so two
    // halves of a counted item count two.
    static KotTallyAggregate aggregateBill(const Bill& bill);
    static KotTallyAggregate aggregateSessionLines(const TableSession& session);
};

}  // namespace morvane
