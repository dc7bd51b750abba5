// The floor's sheets over the screen: a table's detail sheet with its actions, the add-table
// sheet, and the questions of the table actions.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/restaurant/presentation/floor/floor_prompts.h"
#include "features/restaurant/presentation/floor/floor_sheet_actions.h"
#include "features/restaurant/presentation/floor/floor_table_views.h"

namespace morvane {

class RunTicker;

// The key of the action picked, or none when the sheet was dismissed.
QCoro::Task<std::optional<QString>> showTableDetailSheet(QWidget* host, FloorTableView view,
                                                         QList<SheetAction> actions, RunTicker& ticker);

struct NewTableAnswer {
    int seats = 4;
    QString floorId;
};
// Seats 1 to 20 in the section `floorId` starts on; none when dismissed.
QCoro::Task<std::optional<NewTableAnswer>> promptAddTable(QWidget* host, QString floorId);

class SheetFloorPrompts final : public FloorPrompts {
public:
    explicit SheetFloorPrompts(QWidget* host) : m_host(host) {}

    QCoro::Task<std::optional<SeatingAnswer>> promptStart(DiningTable table, QString waiterName) override;
    QCoro::Task<bool> confirmRelease(DiningTable table, bool hasOrder) override;
    QCoro::Task<std::optional<QString>> editNotes(TableSession session) override;
    QCoro::Task<std::optional<SeatingAnswer>> editWaiterGuests(TableSession session) override;
    QCoro::Task<std::optional<QString>> pickTransfer(DiningTable from, QList<DiningTable> candidates) override;
    QCoro::Task<std::optional<QString>> pickMerge(DiningTable into, QList<DiningTable> candidates) override;
    QCoro::Task<std::optional<SplitAnswer>> pickSplit(TableSession session, QList<DiningTable> candidates) override;

private:
    QPointer<QWidget> m_host;
};

}  // namespace morvane
