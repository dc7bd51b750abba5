// The manager PIN in the settings: a row with its switch and, while it is on, a "Change PIN" row.
// Switching it off and choosing a new PIN both wait on the manager's approval; switching it on
// needs none. Its setting is the restaurant's own (RestaurantSecurity), read at each drawing.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace morvane {

class RestaurantSecurity;
struct SettingsEntry;

struct ManagerPinServices {
    RestaurantSecurity* security = nullptr;  // outlives the rows; none: the hub shows no tile
    // Approval for an action ("disable manager PIN"): the manager PIN gate, or a test's stand-in.
    std::function<QCoro::Task<bool>(QWidget* context, QString action)> requireManagerPin{};
};

// The rows for `entry`, named after its key (the switch "…_toggle", the second row
// "settings_change_manager_pin"). `page` shows the sheets and toasts, and each step after a wait
// goes on only while it is there; `redraw` builds the rows again once the switch has been stored.
QList<QWidget*> managerPinRows(const SettingsEntry& entry, const ManagerPinServices& services, QWidget* page,
                               bool card, QWidget* parent, std::function<void()> redraw);

}  // namespace morvane
