// The short "Verified" layer the sign-in screens lay over themselves once the code is accepted.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace morvane {

class OtpVerifiedBurst final : public QWidget {
public:
    static constexpr int kDurationMs = 520;

    // Covers its parent, following its size, and plays once when shown.
    explicit OtpVerifiedBurst(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVariantAnimation m_burst;  // 0 to 1; only the look depends on it
};

}  // namespace morvane
