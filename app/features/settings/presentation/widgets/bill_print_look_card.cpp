/*
 * Shows two segmented choices and writes each pick straight to the printer settings store, with no
 * save button. After every pick, and once at construction, the card reads both values back from
 * the store and sets the segments from them. It keeps no copy of the settings, so the store stays
 * the one source of what is shown.
 */
#include "features/settings/presentation/widgets/bill_print_look_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/printer/storage/printer_settings_store.h"
#include "features/settings/presentation/widgets/segmented_choice.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"

namespace morvane {

BillPrintLookCard::BillPrintLookCard(PrinterSettingsStore& store, QWidget* parent) : QFrame(parent), m_store(store) {
    setObjectName(QStringLiteral("billPrintLookCard"));
    // The selector names the card itself, so the border and background do not spread to the labels
    // and choices inside it.
    setStyleSheet(QStringLiteral("#billPrintLookCard { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                 " border-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);
    column->addWidget(settingsText(t(QStringLiteral("Bill darkness")), "font-weight: 700; color: #1F2937;", this));
    column->addWidget(settingsText(t(QStringLiteral("Light is easier on a P58D. Dark prints heavier and bold.")),
                           "color: #4B5563; font-size: 12px;", this));
    m_darkness = new SegmentedChoice({t(QStringLiteral("Light")), t(QStringLiteral("Normal")), t(QStringLiteral("Dark"))},
                                     QStringLiteral("bill_darkness"), this);
    column->addWidget(m_darkness);
    column->addSpacing(4);
    column->addWidget(settingsText(t(QStringLiteral("Bill font size")), "font-weight: 700; color: #1F2937;", this));
    m_font = new SegmentedChoice({t(QStringLiteral("Small")), t(QStringLiteral("Normal")), t(QStringLiteral("Large"))},
                                 QStringLiteral("bill_font"), this);
    column->addWidget(m_font);

    // The enums' order is the segments' order.
    m_darkness->setOnChosen([this](int index) {
        // The index is cast without a range check. Adding or moving a segment therefore needs the
        // same change in the enum, here and for the font below.
        m_store.saveBillDarkness(static_cast<BillPrintDarkness>(index));
        redraw();
    });
    m_font->setOnChosen([this](int index) {
        m_store.saveBillFont(static_cast<BillPrintFont>(index));
        redraw();
    });
    // Without this first call the segments would not reflect the stored settings until the user
    // picked something.
    redraw();
}

void BillPrintLookCard::redraw() {
    m_darkness->setCurrent(static_cast<int>(m_store.billDarkness()));
    m_font->setCurrent(static_cast<int>(m_store.billFont()));
}

}  // namespace morvane
