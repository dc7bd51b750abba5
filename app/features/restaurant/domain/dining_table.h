// One dining table on the restaurant floor, and how its floor and label are shown.
#pragma once

#include <QString>

#include <optional>

#include "features/restaurant/domain/table_status.h"

namespace morvane {

struct DiningTable {
    QString id{};     // the seed tables are tbl_1 to tbl_12
    QString label{};  // as the staff typed it, such as T1
    int capacity = 4;
    int sortOrder = 0;  // lists of tables are kept in this order
    QString floorId = QStringLiteral("main");
    TableStatus status = TableStatus::available;
    std::optional<QString> activeSessionId{};  // the open (or billed, while a due remains) session

    bool operator==(const DiningTable&) const = default;

    // The floor, compared exactly as stored: "main", "indoor" and an empty floor are indoors.
    bool isIndoor() const;
    bool isOutdoor() const;
    // "Indoor", "Outdoor" in the language of the screens, or the floor with its first letter in
    // capitals.
    QString floorLabel() const;
    QString displayLabel() const;  // the table caption of the label, as the screens show it
    QString badgeLabel() const;    // its short form
};

}  // namespace morvane
