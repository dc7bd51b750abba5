// The tile with which the staff turn the ringing and speaking of new orders on or off, optionally
// with the chips of the language under it.
#pragma once

#include <QWidget>

#include "core/utils/value_notifier.h"

class QLabel;

namespace morvane {

class AppSwitch;
class OrderAnnounceVoice;
class QrOrderAnnounce;

// What the switch's line says, in the screens' language: ringing and speaking, or silent.
QString orderAnnounceSubtitle(bool on);

class OrderAnnounceSwitch final : public QWidget {
    Q_OBJECT

public:
    // Both outlive the tile.
    OrderAnnounceSwitch(QrOrderAnnounce& announce, OrderAnnounceVoice& voice, bool showVoiceChoices,
                        QWidget* parent = nullptr);
    ~OrderAnnounceSwitch() override;

private:
    void follow();

    QrOrderAnnounce& m_announce;
    QLabel* m_icon;
    QLabel* m_subtitle;
    AppSwitch* m_switch;
    ValueNotifier<bool>::ListenerId m_listener;
};

}  // namespace morvane
