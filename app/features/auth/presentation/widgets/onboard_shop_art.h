// The shop front drawn over the sign-up's shop-name step: a white shop with a striped awning and an
// "OPEN" sign, bobbing gently between two drifting circles.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace morvane {

class OnboardShopArt final : public QWidget {
public:
    static constexpr int kPeriodMs = 2600;  // one way; the motion runs forth and back

    explicit OnboardShopArt(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {260, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation m_float;  // 0 to 1 and back, for ever; only the look depends on it
};

}  // namespace morvane
