// One line of a kitchen order ticket.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace morvane {

// Kitchen progress of a line, in this order; `pending` is the default.
enum class KotPrepStatus { pending, preparing, ready, served };

struct KotTicketLine {
    QString lineId{};  // the table order line it came from
    QString productId{};
    QString name{};
    double quantity = 0;  // to the thousandth (weighed items); on a void ticket what was taken back
    QString note{};
    QString category{};  // decides the kitchen printer
    KotPrepStatus prepStatus = KotPrepStatus::pending;
    std::optional<QDateTime> readyAt{};  // when the kitchen first moved it on from pending
    QString readyBy{};

    bool operator==(const KotTicketLine&) const = default;
};

}  // namespace morvane
