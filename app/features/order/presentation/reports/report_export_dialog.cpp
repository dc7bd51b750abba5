/*
 * Builds the export choices as buttons on an overlay panel and reports the one clicked through the
 * chosen signal. The constructor's two flags add the day-end print above and the GST portal pair
 * below; the PDF and Excel tiles are there in either case. Every button goes through choose(),
 * which closes the overlay first. The object names tie each style sheet to its button and let a
 * button be found by name, so they have to stay unique within the dialog.
 */
#include "features/order/presentation/reports/report_export_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/app_icon.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

QPushButton* tile(const QString& name, const QString& label, AppIconKind icon, const QColor& tone, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(96);
    button->setCursor(Qt::PointingHandCursor);
    QColor tint = tone;
    // 28 of 255 is about 11% opacity, a pale wash of the tone.
    tint.setAlpha(28);
    // HexArgb keeps the alpha in the colour's text, which plain name() drops. The #name selector
    // holds the style to this button, so the labels inside it get no border.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                              .arg(name, tint.name(QColor::HexArgb), tone.name()));
    auto* column = new QVBoxLayout(button);
    auto* picture = new QLabel(button);
    picture->setPixmap(appIcon(icon, tone, 32).pixmap(32, 32));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto* text = new QLabel(label, button);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(tone.darker(130).name()));
    column->addWidget(text);
    // The labels lie over the button, so they let the mouse through to it. This comes after both
    // are added, as findChildren sees only children that exist.
    for (QLabel* child : button->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

}  // namespace

ReportExportDialog::ReportExportDialog(QWidget* host, bool offerDayEndPrint, bool offerGstPortalFiles)
    : ModalOverlay(host, Placement::centredDialog) {
    setObjectName(QStringLiteral("reports_export_dialog"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    auto* title = new QLabel(t(QStringLiteral("Export Report")), panel());
    QFont bold = title->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    if (offerDayEndPrint) {
        auto* print = new QPushButton(appIcon(AppIconKind::receipt, QColor(0x37, 0x47, 0x4F), 20),
                                      t(QStringLiteral("Print day end")), panel());
        print->setObjectName(QStringLiteral("reports_print_day_end"));
        print->setMinimumHeight(44);
        print->setStyleSheet(QStringLiteral("QPushButton#reports_print_day_end { background: white; color: #263238;"
                                            " border: 1px solid #90A4AE; border-radius: 10px; }"));
        connect(print, &QPushButton::clicked, this, [this] { choose(Choice::printDayEnd); });
        column->addWidget(print);
    }
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    QPushButton* pdf = tile(QStringLiteral("reports_export_pdf"), QStringLiteral("PDF"), AppIconKind::receipt,
                            QColor(0xC6, 0x28, 0x28), panel());
    QPushButton* excel = tile(QStringLiteral("reports_export_excel"), t(QStringLiteral("Excel")), AppIconKind::tilesMedium,
                              QColor(0x2E, 0x7D, 0x32), panel());
    connect(pdf, &QPushButton::clicked, this, [this] { choose(Choice::pdf); });
    connect(excel, &QPushButton::clicked, this, [this] { choose(Choice::excel); });
    tiles->addWidget(pdf, 1);
    tiles->addWidget(excel, 1);
    column->addLayout(tiles);
    if (offerGstPortalFiles) {
        auto* portal = new QHBoxLayout;
        portal->setSpacing(12);
        QPushButton* json = tile(QStringLiteral("reports_export_gst_json"), t(QStringLiteral("GST portal JSON")),
                                 AppIconKind::receipt, QColor(0x15, 0x65, 0xC0), panel());
        QPushButton* book = tile(QStringLiteral("reports_export_gst_workbook"), t(QStringLiteral("GST portal Excel")),
                                 AppIconKind::tilesMedium, QColor(0x00, 0x69, 0x5C), panel());
        connect(json, &QPushButton::clicked, this, [this] { choose(Choice::gstPortalJson); });
        connect(book, &QPushButton::clicked, this, [this] { choose(Choice::gstPortalWorkbook); });
        portal->addWidget(json, 1);
        portal->addWidget(book, 1);
        column->addLayout(portal);
    }
    // Comes last, once the panel holds all its buttons.
    present();
}

// Emits only when closeOverlay() returns true, so a click that closes nothing is not reported. The
// signal is sent after the close, so the dialog object must still exist at that point.
void ReportExportDialog::choose(Choice choice) {
    if (closeOverlay()) emit chosen(choice);
}

}  // namespace morvane
