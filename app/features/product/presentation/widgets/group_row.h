// One group of the group pages as a card: its name in bold, a line of up to two rows under it,
// a switch, and optionally a menu of further actions; a click on the card opens it.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "core/widgets/list_card.h"

class QCheckBox;

namespace morvane {

class GroupRow final : public ListCard {
    Q_OBJECT

public:
    // Entries of the card's menu, by label.
    using MenuEntries = std::vector<std::pair<QString, std::function<void()>>>;

    // `key` names the card's switch ("group_switch_" + key) and menu ("group_menu_" + key).
    GroupRow(const QString& name, const QString& subtitle, bool on, const QString& key, QWidget* parent = nullptr,
             MenuEntries menu = {});

    QCheckBox* toggle() const { return m_switch; }

signals:
    void switched(bool on);


private:
    QCheckBox* m_switch;
};

}  // namespace morvane
