// A thin bar that shows how far through the steps the user is, moving smoothly to each new value.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace morvane {

class StepProgressBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMoveMs = 350;

    explicit StepProgressBar(QWidget* parent = nullptr);

    // The value the bar moves to, 0 to 1; reached over 350 ms from where it stands.
    void setFraction(double fraction);
    double fraction() const { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_target = 0;
    double m_shown = 0;
    QVariantAnimation m_move;
};

}  // namespace morvane
