// The dark strip under the desktop terminal that sums up its keys, as they are bound now.
#pragma once

#include <QLabel>

#include "core/billing/pos_shortcut_keys.h"

namespace morvane {

class ShortcutBar final : public QLabel {
public:
    // `keys` outlives the strip, whose text follows every remapping.
    explicit ShortcutBar(PosShortcutKeys& keys, QWidget* parent = nullptr);
    ~ShortcutBar() override;

    // "F2 Search   ·   F3 Qty   ·   …" for the keys bound now.
    static QString hintsFor(PosShortcutKeys& keys);

private:
    PosShortcutKeys& m_keys;
    std::size_t m_listener;
};

// Two blanks and the key bound to the action, as buttons show it beside their words.
QString keyTag(PosShortcutKeys& keys, PosShortcutAction action);

}  // namespace morvane
