// The support hotline card of the side navigation: the support numbers, each a tap target that
// opens a telephone link, under a highlight that sweeps across the card a few times as it shows.
#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace morvane {

class HotlineBlock final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGlowCycleMs = 2400;
    static constexpr double kStillPhase = 0.35;  // where the glow rests between its showings
    // The card is painted again, with all it holds, a step of the cycle at a time, 25 times a
    // second. Painted at each of the animation's 60 frames a second, it kept an eighth of a
    // processor core busy on every screen of the side navigation while the counter stood idle. A
    // step moves the sweep a few pixels.
    static constexpr int kGlowSteps = 60;

    // The support line's numbers: the support number this build was given.
    static QStringList numbers();
    static QUrl telephoneLink(const QString& number);

    // `openUrl` launches a link; a failure is ignored.
    explicit HotlineBlock(std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);
    ~HotlineBlock() override;

    double glowPhase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(const QUrl&)> m_openUrl;
    QVariantAnimation* m_glow;
    double m_phase = kStillPhase;
};

}  // namespace morvane
