// One row of the settings: an icon on a light square, the title with a grey line under it, and a
// control or a chevron at the right; the whole row runs its action when clicked.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;

namespace morvane {

class SettingsRow final : public QFrame {
    Q_OBJECT

public:
    // `glyph` is a short text drawn as the icon; `card` draws the row as a card of the grid.
    SettingsRow(const QString& key, const QString& glyph, const QString& title, QWidget* parent = nullptr,
                bool card = false);

    void setSubtitle(const QString& text);
    // Shown at the right in place of the chevron.
    void setTrailing(QWidget* control);
    void setOnTap(std::function<void()> onTap);
    void setChevron(bool shown);

    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron;
    std::function<void()> m_onTap;
};

}  // namespace morvane
