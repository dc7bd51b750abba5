/*
 * Builds a column of buttons, one per role passed in, and reports the outcome as a single signal.
 * A tap and a dismissal both end in choose(), the first with its role and the second with none.
 * The constructor presents the sheet itself, so a caller gets it already rising and has to start
 * listening for the answer straight away.
 */
#include "features/settings/presentation/widgets/printer_role_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "features/settings/domain/printer_desk_rules.h"

namespace morvane {

PrinterRoleSheet::PrinterRoleSheet(QWidget* host, const QList<PrinterRole>& roles)
    : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("printerRoleSheet"));
    auto* list = new QVBoxLayout(panel());
    list->setContentsMargins(16, 28, 16, 16);
    list->setSpacing(6);
    auto* title = new QLabel(t(QStringLiteral("What should this printer print?")), panel());
    setAccessibleName(title->text());  // the sheet takes the focus as it rises
    title->setObjectName(QStringLiteral("printerRoleSheetTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: #1F2937; padding-bottom: 6px;"));
    list->addWidget(title);
    for (const PrinterRole role : roles) {
        auto* row = new QPushButton(panel());
        row->setObjectName(QStringLiteral("printer_role_") + printerRoleName(role));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(58);
        // Both %1 places take the row's object name, so the rule reaches this button alone. The
        // role's name therefore has to be usable in a style sheet's id selector.
        row->setStyleSheet(QStringLiteral("QPushButton#%1 { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                          " border-radius: 10px; text-align: left; }"
                                          "QPushButton#%1:hover { background: #F3F4F6; }")
                               .arg(row->objectName()));
        auto* texts = new QVBoxLayout(row);
        texts->setContentsMargins(14, 8, 14, 8);
        texts->setSpacing(2);
        auto* name = new QLabel(t(printerRoleLabel(role)), row);
        name->setStyleSheet(QStringLiteral("font-weight: 700; color: #1F2937; background: transparent;"));
        auto* what = new QLabel(t(printerRoleDescription(role)), row);
        what->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 12px; background: transparent;"));
        // The labels cover the button, so the mouse has to pass through them for its hover colour
        // and its click to work.
        for (QLabel* label : {name, what}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The row's words are its labels': a screen reader says them of the row.
        row->setAccessibleName(name->text());
        row->setAccessibleDescription(what->text());
        texts->addWidget(name);
        texts->addWidget(what);
        connect(row, &QPushButton::clicked, this, [this, role] { choose(role); });
        list->addWidget(row);
    }
    present();
}

void PrinterRoleSheet::dismissed() { choose(std::nullopt); }

void PrinterRoleSheet::choose(std::optional<PrinterRole> role) {
    // The role is passed on only if closeOverlay() returns true. A call for which it returns false
    // is dropped without a signal, which keeps the answer to one.
    if (closeOverlay()) emit chosen(role);
}

}  // namespace morvane
