// One row of the settings: an icon on a light square, the title with a grey line under it, and a
// control or a chevron at the right; the whole row runs its action when clicked. As a card of the
// hub's grid, title and line keep to one line each, cut with an ellipsis.
#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

#include "core/widgets/tap_gesture.h"

class QIcon;
class QLabel;
class QVBoxLayout;

namespace morvane {

class SettingsRow final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kCardHeight = 88;

    // `icon` is a symbol drawn in the emoji font, none when empty; `card` draws the row as a card of
    // the grid. `key` names the row, so it is an identifier.
    SettingsRow(const QString& key, const QString& icon, const QString& title, QWidget* parent = nullptr,
                bool card = false);

    void setSubtitle(const QString& text);
    // Shown at the right in place of the chevron.
    void setTrailing(QWidget* control);
    // Shown at the end of the subtitle's line in place of the chevron, for a control too wide to
    // leave the title its width beside it.
    void setSubtitleControl(QWidget* control);
    void setOnTap(std::function<void()> onTap);
    void setChevron(bool shown);
    // The list layout's thin line under the row.
    void setDivider(bool shown);
    // A line icon in place of the symbol, for a row drawn in a colour of its own.
    void setIconPicture(const QIcon& icon);
    void setTitleColor(const QColor& color);

    QString titleText() const;
    QString subtitleText() const;  // whole, however it is cut on screen
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();

    bool m_card;
    bool m_divider = true;
    QColor m_titleColor{0x1F, 0x29, 0x37};
    QLabel* m_icon = nullptr;  // none for a row without a symbol
    QLabel* m_title;
    QLabel* m_subtitle;
    QVBoxLayout* m_texts;
    QLabel* m_chevron;
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

}  // namespace morvane
