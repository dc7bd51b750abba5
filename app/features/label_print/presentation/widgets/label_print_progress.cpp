/*
 * Shows a spinner and a line of text over the host while copies print. The constructor opens the
 * dialog at the first copy, and after that setCopy() replaces the text as the caller reports
 * progress.
 */
#include "features/label_print/presentation/widgets/label_print_progress.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/widgets/busy_spinner.h"

namespace morvane {

LabelPrintProgress::LabelPrintProgress(QWidget* host, int copies) : ModalOverlay(host, Placement::centredDialog) {
    setObjectName(QStringLiteral("label_print_progress"));
    auto* row = new QHBoxLayout(panel());
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    row->addWidget(new BusySpinner(28, 3, AppPalette::primary(), panel()));
    m_text = new QLabel(panel());
    m_text->setObjectName(QStringLiteral("label_print_progress_text"));
    row->addWidget(m_text, 1);
    // Needs m_text, so it runs after the label is made.
    setCopy(1, copies);
    present();
}

void LabelPrintProgress::setCopy(int copy, int total) {
    // The placeholders are named, so a translation can put the two numbers in its own order.
    m_text->setText(t(QStringLiteral("Printing {i} of {n}"),
                      {{QStringLiteral("i"), QString::number(copy)}, {QStringLiteral("n"), QString::number(total)}}));
}

QString LabelPrintProgress::text() const {
    return m_text->text();
}

}  // namespace morvane
