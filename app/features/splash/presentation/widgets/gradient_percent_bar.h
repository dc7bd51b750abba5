// The start-up's percentage bar: a rounded track in the accent colour with its value written
// beside it, easing to each new value under a repeating sheen, or a sliding block when stalled.
#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace morvane {

class GradientPercentBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 420;
    static constexpr int kTrackHeight = 10;
    static constexpr int kLabelWidth = 48;
    static constexpr int kMoveMs = 700;
    static constexpr int kSheenMs = 1400;

    explicit GradientPercentBar(QWidget* parent = nullptr);

    // Moves the filled part to `fraction` (0 to 1) over kMoveMs.
    void setValue(double fraction);
    double value() const { return m_target; }
    void setStalled(bool stalled);
    bool stalled() const { return m_stalled; }

    // The label beside the track: the shown value in whole percent within 0 to 100, "—" when stalled.
    static QString labelFor(double shownFraction, bool stalled);
    QString label() const { return labelFor(m_shown, m_stalled); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_move;   // the shown value on its way to the target
    QVariantAnimation* m_sheen;  // 0 to 1, over and over
    double m_target = 0;
    double m_shown = 0;
    bool m_stalled = false;
};

}  // namespace morvane
