// The counter's "Item size" button: its icon shows the tile size in force, and its menu sets it
// for every catalogue grid at once.
#pragma once

#include <QColor>
#include <QToolButton>

#include <cstddef>
#include <optional>

class QMenu;

namespace morvane {

class BillTileSizeButton final : public QToolButton {
    Q_OBJECT

public:
    // Without a colour the icon takes the theme's text colour (the phone counter's bar passes white).
    explicit BillTileSizeButton(std::optional<QColor> iconColour = std::nullopt, QWidget* parent = nullptr);
    ~BillTileSizeButton() override;

    // The menu of the three sizes, opened 44 px below the button; closed by a choice or a dismissal.
    QMenu* openMenu();

private:
    void showCurrentSize();

    std::optional<QColor> m_iconColour;
    std::size_t m_listener = 0;
};

}  // namespace morvane
