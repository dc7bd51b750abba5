/*
 * Shows whether new orders are announced and lets the staff change it. A click only writes to the
 * shared announcement setting; the setting's listener then runs follow(), which redraws switch,
 * icon and subtitle from it. A change made elsewhere therefore shows here as well. The listener is
 * held from the end of the constructor to the destructor.
 */
#include "features/qr_orders/presentation/widgets/order_announce_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/audio/qr_order_announce.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_switch.h"
#include "features/qr_orders/presentation/widgets/order_voice_choices.h"

namespace morvane {

QString orderAnnounceSubtitle(bool on) {
    return on ? t(QStringLiteral("Ring and speak new orders")) : t(QStringLiteral("Silent. No ring or speech"));
}

OrderAnnounceSwitch::OrderAnnounceSwitch(QrOrderAnnounce& announce, OrderAnnounceVoice& voice, bool showVoiceChoices,
                                         QWidget* parent)
    : QWidget(parent), m_announce(announce) {
    setObjectName(QStringLiteral("orderAnnounceSwitch"));
    // A QWidget subclass paints no style sheet background without this attribute. The selector
    // below names this object, so the border and white fill stay off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#orderAnnounceSwitch { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                 " border-radius: 14px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("orderAnnounceIcon"));
    m_icon->setFixedSize(44, 44);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(t(QStringLiteral("Order announcement")), this);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: %1; background: transparent;")
                             .arg(AppFixedColors::color(AppFixedColors::kText).name()));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("orderAnnounceSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12.5px; color: %1; background: transparent;")
                                  .arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_switch = new AppSwitch(this);
    m_switch->setObjectName(QStringLiteral("orderAnnounceToggle"));
    connect(m_switch, &AppSwitch::clicked, this, [this](bool on) { m_announce.setEnabled(on); });
    row->addWidget(m_switch);
    column->addLayout(row);
    if (showVoiceChoices) column->addWidget(new OrderVoiceChoices(voice, this));
    // Registered last, as follow() touches the icon, subtitle and switch, which must exist by
    // then. The direct call after it shows the current state, which no change has announced yet.
    m_listener = m_announce.enabled().addListener([this] { follow(); });
    follow();
}

OrderAnnounceSwitch::~OrderAnnounceSwitch() {
    // The setting outlives the tile, and the listener captures `this`: left registered, it would
    // run on a destroyed widget at the next change.
    m_announce.enabled().removeListener(m_listener);
}

void OrderAnnounceSwitch::follow() {
    const bool on = m_announce.isOn();
    m_switch->setChecked(on);
    m_icon->setText(on ? QStringLiteral("📢") : QStringLiteral("🔕"));
    QColor tint = on ? AppPalette::primary() : QColor(0x9C, 0xA3, 0xAF);
    // A faint wash of the colour, 14% opaque. HexArgb below keeps that alpha in the style sheet;
    // the default name() would drop it and give a solid tile.
    tint.setAlphaF(0.14);
    m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; font-size: 24px;").arg(tint.name(QColor::HexArgb)));
    m_subtitle->setText(orderAnnounceSubtitle(on));
}

}  // namespace morvane
