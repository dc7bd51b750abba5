// The colour page's drawings: the live preview card of the current scheme, and one card per
// scheme with its gradient, for the grid the user taps.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include "core/theme/app_accent_colors.h"
#include "core/theme/app_color_scheme_id.h"

namespace morvane {

// The scheme's name as shown: "Saffron", through the language lookup.
QString colorSchemeTitle(AppColorSchemeId scheme);

// A gradient card with the scheme's name, which moves to a new scheme's colours over 220 ms.
class ColorPreviewCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 132;

    explicit ColorPreviewCard(AppColorSchemeId scheme, QWidget* parent = nullptr);
    void showScheme(AppColorSchemeId scheme);
    bool isMoving() const { return m_move.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppAccentColors shownColors() const;

    AppColorSchemeId m_scheme;
    AppAccentColors m_from;
    QVariantAnimation m_move;
};

// A card of the grid, 1.22 times as wide as high.
class ColorSchemeCard final : public QAbstractButton {
    Q_OBJECT

public:
    ColorSchemeCard(AppColorSchemeId scheme, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppColorSchemeId m_scheme;
    bool m_selected = false;
};

}  // namespace morvane
