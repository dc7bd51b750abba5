/*
 * Offers English or Hindi for spoken orders. A chip only sets the language on the shared voice;
 * the voice's listener then runs follow(), which marks the chosen chip, so the chips also track
 * changes made elsewhere.
 */
#include "features/qr_orders/presentation/widgets/order_voice_choices.h"

#include <QHBoxLayout>

#include "core/audio/order_announce_voice.h"
#include "core/widgets/app_select_chip.h"

namespace morvane {

OrderVoiceChoices::OrderVoiceChoices(OrderAnnounceVoice& voice, QWidget* parent) : QWidget(parent), m_voice(voice) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_english = new AppSelectChip(QStringLiteral("EN"), false, [this] { m_voice.setLanguage(QStringLiteral("en")); },
                                  std::nullopt, this);
    m_english->setObjectName(QStringLiteral("orderVoiceEnglish"));
    m_hindi = new AppSelectChip(QStringLiteral("हिन्दी"), false, [this] { m_voice.setLanguage(QStringLiteral("hi")); },
                                std::nullopt, this);
    m_hindi->setObjectName(QStringLiteral("orderVoiceHindi"));
    row->addWidget(m_english);
    row->addWidget(m_hindi);
    m_listener = m_voice.language().addListener([this] { follow(); });
    follow();
}

OrderVoiceChoices::~OrderVoiceChoices() {
    // The voice outlives the chips, so a listener left behind would call into a destroyed widget.
    m_voice.language().removeListener(m_listener);
}

void OrderVoiceChoices::follow() {
    // Both chips read the same flag, so exactly one is selected; whatever is not Hindi shows as
    // English.
    m_english->setSelected(!m_voice.hindi());
    m_hindi->setSelected(m_voice.hindi());
}

}  // namespace morvane
