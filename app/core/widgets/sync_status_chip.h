// The online-and-synced badge that screens place: it follows the sync engine's runs and the
// computer's connection, and draws them as the cloud badge; or, in its syncing-only form, shows
// a small "Syncing" pill while a run goes on and takes no room otherwise.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "core/sync/sync_meta.h"
#include "core/widgets/system_status_badge.h"
#include "core/widgets/tap_gesture.h"

class QLabel;

namespace morvane {

class BusySpinner;
class ConnectivityMonitor;
class SyncService;

struct SyncStatusChipServices {
    SyncService& sync;  // outlives the chip
    const SyncMeta& meta;
    // The chip's own watch of the network.
    std::unique_ptr<ConnectivityMonitor> connectivity;
};

// The badge's look of a status: offline and failed both draw as failed.
SyncState badgeState(SyncUiStatus status);

// A small white pill with a turning amber ring and "Syncing".
class SyncingPill final : public QWidget {
    Q_OBJECT

public:
    explicit SyncingPill(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

class SyncStatusChip final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Run on a tap instead of the status message.
        std::function<void()> onTap{};
        bool syncingOnly = false;
    };

    SyncStatusChip(SyncStatusChipServices services, Options options, QWidget* parent = nullptr);
    ~SyncStatusChip() override;

    SyncUiStatus status() const;
    bool online() const { return m_online; }
    SystemStatusBadge* badge() const { return m_badge; }  // none in the syncing-only form
    QWidget* syncingPill() const { return m_pill; }       // none in the badge form

private:
    void refresh();
    void handleTap();

    SyncStatusChipServices m_services;
    Options m_options;
    int m_listener = 0;
    bool m_online = true;
    SystemStatusBadge* m_badge = nullptr;
    SyncingPill* m_pill = nullptr;
};

}  // namespace morvane
