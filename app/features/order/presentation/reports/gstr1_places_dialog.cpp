/*
 * Asks for a state for each invoice it is given and hands the choices back in one go. The
 * constructor builds a drop-down per invoice, and every change of choice checks them all again to
 * decide whether Export may be pressed. Pressing it pairs invoices with states by position, closes
 * the dialog and emits `given`.
 */
#include "features/order/presentation/reports/gstr1_places_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/utils/gst_states.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

Gstr1PlacesDialog::Gstr1PlacesDialog(QWidget* host, const QStringList& invoices)
    : ModalOverlay(host, Placement::centredDialog), m_invoices(invoices) {
    setObjectName(QStringLiteral("reports_gstr1_places"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    auto* title = new QLabel(t(QStringLiteral("Place of supply")), panel());
    QFont bold = title->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* why = new QLabel(t(QStringLiteral("These bills went to another state and record no state. Choose where each "
                                          "was delivered; GSTR-1 reports the sale there.")),
                           panel());
    why->setWordWrap(true);
    why->setStyleSheet(QStringLiteral("color: #455A64;"));
    column->addWidget(why);
    for (const QString& invoice : invoices) {
        auto* label = new QLabel(invoice, panel());
        // Shows the invoice number exactly as written, where a label would otherwise guess whether
        // the text is markup.
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: #263238; font-weight: bold;"));
        column->addWidget(label);
        auto* state = new QComboBox(panel());
        state->setObjectName(QStringLiteral("reports_gstr1_place_") + invoice);
        // The first entry carries an empty key, which marks the invoice as not yet answered.
        state->addItem(t(QStringLiteral("Choose a state")), QString());
        for (int code = 1; code <= 38; ++code) {
            // Keys have two digits, so 7 becomes "07". Codes without a state name are left out of
            // the list.
            const QString key = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
            if (!gstStateName(key).isEmpty()) state->addItem(gstPlaceOfSupplyText(key), key);
        }
        state->addItem(gstPlaceOfSupplyText(QStringLiteral("97")), QStringLiteral("97"));
        column->addWidget(state);
        // Kept in the same order as `m_invoices`, since the export matches the two by index.
        m_states.append(state);
        // Connected only after the entries are added: the first one added changes the current
        // index, and the handler would then use `m_export` before the button exists. Going back to
        // "Choose a state" disables Export again.
        connect(state, &QComboBox::currentIndexChanged, this, [this] {
            bool all = true;
            for (const QComboBox* each : m_states) all = all && !each->currentData().toString().isEmpty();
            m_export->setEnabled(all);
        });
    }
    m_export = new QPushButton(t(QStringLiteral("Export")), panel());
    m_export->setObjectName(QStringLiteral("reports_gstr1_places_export"));
    m_export->setEnabled(false);
    m_export->setMinimumHeight(44);
    connect(m_export, &QPushButton::clicked, this, [this] {
        reports::Gstr1Places places;
        for (qsizetype i = 0; i < m_invoices.size(); ++i) places.insert(m_invoices[i], m_states[i]->currentData().toString());
        // The choices are collected before the dialog closes, and they are sent only if it really
        // did close.
        if (closeOverlay()) emit given(places);
    });
    column->addWidget(m_export);
    present();
}

}  // namespace morvane
