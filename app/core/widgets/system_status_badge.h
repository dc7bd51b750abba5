// The round cloud badge that tells the counter staff whether the computer is online and its data
// has reached the back office: a cloud in the state's colour, the Wi-Fi mark of the connection,
// and a check or an exclamation; while syncing, an amber ring turns round it.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

#include "core/widgets/tap_gesture.h"

namespace morvane {

enum class SyncState { synced, syncing, failed };

class SystemStatusBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 42;
    static constexpr int kTurnMs = 1100;

    // While the desktop asks for stillness, the ring shows without turning.
    explicit SystemStatusBadge(QWidget* parent = nullptr);

    void setStatus(bool online, SyncState state);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    bool online() const { return m_online; }
    SyncState state() const { return m_state; }
    bool spinning() const { return m_spin.state() == QAbstractAnimation::Running; }
    // "Internet connected" or "No internet", " · ", then what the state says of the backup.
    static QString tooltipFor(bool online, SyncState state);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncSpin();

    std::function<void()> m_onTap;
    bool m_online = true;
    SyncState m_state = SyncState::synced;
    QVariantAnimation m_spin;  // the ring's angle, 0 to 360
    TapGesture m_tap;
};

}  // namespace morvane
