// The questions the floor's table actions ask: seating guests, releasing a table, notes, waiter
// and guests, and the tables to move, merge or split into. The screen asks them with sheets and
// dialogs; a test answers them from a script.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct SeatingAnswer {
    int guestCount = 2;
    QString waiterName;  // trimmed
    bool operator==(const SeatingAnswer&) const = default;
};

struct SplitAnswer {
    QString targetTableId;
    QStringList productIds;  // every line of a ticked product moves
    bool operator==(const SplitAnswer&) const = default;
};

// Each answer is none when the user cancelled or dismissed the question.
class FloorPrompts {
public:
    virtual ~FloorPrompts() = default;
    // Guests and waiter for a table being opened; `waiterName` is the signed-in user's label.
    virtual QCoro::Task<std::optional<SeatingAnswer>> promptStart(DiningTable table, QString waiterName) = 0;
    // Whether to release; `hasOrder` changes what the question says.
    virtual QCoro::Task<bool> confirmRelease(DiningTable table, bool hasOrder) = 0;
    // The notes as typed and trimmed (an empty text too), or none when left by the back button.
    virtual QCoro::Task<std::optional<QString>> editNotes(TableSession session) = 0;
    virtual QCoro::Task<std::optional<SeatingAnswer>> editWaiterGuests(TableSession session) = 0;
    // The chosen table's id among `candidates`.
    virtual QCoro::Task<std::optional<QString>> pickTransfer(DiningTable from, QList<DiningTable> candidates) = 0;
    virtual QCoro::Task<std::optional<QString>> pickMerge(DiningTable into, QList<DiningTable> candidates) = 0;
    virtual QCoro::Task<std::optional<SplitAnswer>> pickSplit(TableSession session, QList<DiningTable> candidates) = 0;
};

}  // namespace morvane
