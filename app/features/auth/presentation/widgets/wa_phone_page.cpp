/*
 * Puts the number field in a scrolling middle part and keeps the error, send button and footer
 * below it, outside the scroll. The button and the field's Return key both lead to the send
 * action. setInputs hands the caller's state to the parts, and the busy flag takes effect in three
 * places: m_busy here, the number field's enabled state and the button's own flag.
 */
#include "features/auth/presentation/widgets/wa_phone_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/auth/presentation/widgets/wa_art.h"
#include "features/auth/presentation/widgets/wa_brand_header.h"
#include "features/auth/presentation/widgets/wa_number_field.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "features/auth/presentation/widgets/wa_style.h"
#include "core/widgets/scrolling_column.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

// m_actions is declared first and so filled first, which the button relies on: it copies `send`
// from m_actions, since the parameter has been moved from. An empty `send` therefore gives a faded
// button.
WaPhonePage::WaPhonePage(Actions actions, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_header(new WaBrandHeader([this] {
          // Reads m_busy on each click, so the header needs no busy state of its own.
          if (!m_busy && m_actions.back) m_actions.back();
      }, this)),
      m_number(new WaNumberField({.pickCountry = [this] { if (m_actions.pickCountry) m_actions.pickCountry(); },
                                  .submit = [this] { if (!m_busy && m_actions.send) m_actions.send(); }})),
      m_error(waErrorText(this)),
      m_send(new WaPillButton(t(QStringLiteral("Send OTP on WhatsApp")), m_actions.send, false, this)) {
    setObjectName(QStringLiteral("waPhonePage"));
    auto* content = new QWidget;
    auto* scrolled = new QVBoxLayout(content);
    scrolled->setContentsMargins(20, 12, 20, 12);
    scrolled->setSpacing(10);
    scrolled->addWidget(new WaArt(QStringLiteral("whatsapp_phone"), 168, content));
    scrolled->addWidget(waCentredText(t(QStringLiteral("Continue with")), 800, 28, WaColors::kInk, content));
    scrolled->addWidget(waCentredText(QStringLiteral("WhatsApp"), 800, 28, WaColors::kViolet, content));
    scrolled->addWidget(waCentredText(t(QStringLiteral("Enter your mobile number to receive\nan OTP on WhatsApp.")), 500, 15,
                                WaColors::kMuted, content));
    scrolled->addSpacing(8);
    // Created without a parent, since `content` is only made in this body.
    m_number->setParent(content);
    scrolled->addWidget(m_number);
    scrolled->addStretch(1);

    auto* scroll = plainScrollArea(nullptr, this);
    scroll->setAccessibleName(t(QStringLiteral("Enter mobile number")));
    scroll->setWidget(content);

    m_send->setObjectName(QStringLiteral("waSend"));

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(new WaArt(QStringLiteral("security_shield"), 20, this));
    auto* secure = new QLabel(t(QStringLiteral("Secure and quick verification")), this);
    setWaText(secure, 500, 13, WaColors::kMuted);
    // After setWaText, which turns wrapping on; the footer line is to stay in one piece beside its
    // shield.
    secure->setWordWrap(false);
    footer->addWidget(secure);
    footer->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(10);
    column->addWidget(m_header);
    // Takes all spare height, so a low window shortens the scrolling part and leaves the button in
    // view.
    column->addWidget(scroll, 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->setSpacing(10);
    bottom->addWidget(m_error);
    bottom->addWidget(m_send);
    bottom->addLayout(footer);
    column->addLayout(bottom);
}

// May be called on every state change: setCountry keeps its validator while the grouping stays the
// same, and the number's text is not set from here.
void WaPhonePage::setInputs(const Inputs& inputs) {
    m_busy = inputs.busy;
    m_number->setCountry(inputs.flag, inputs.dialPrefix, inputs.group);
    m_number->setInputEnabled(!inputs.busy);
    showWaError(m_error, inputs.error);
    m_send->setBusy(inputs.busy);
}

QLineEdit* WaPhonePage::mobileField() const {
    return m_number->field();
}

}  // namespace morvane
