// The two chips that choose the language new orders are spoken in: "EN" and "हिन्दी".
#pragma once

#include <QWidget>

#include "core/utils/value_notifier.h"

namespace morvane {

class AppSelectChip;
class OrderAnnounceVoice;

class OrderVoiceChoices final : public QWidget {
    Q_OBJECT

public:
    // `voice` outlives the chips.
    explicit OrderVoiceChoices(OrderAnnounceVoice& voice, QWidget* parent = nullptr);
    ~OrderVoiceChoices() override;

private:
    void follow();

    OrderAnnounceVoice& m_voice;
    AppSelectChip* m_english;
    AppSelectChip* m_hindi;
    ValueNotifier<QString>::ListenerId m_listener;
};

}  // namespace morvane
