/*
 * Lays out one saved label as a card: a round badge, the name over a line of details, and a menu
 * button at the end. The texts are taken from the template once, at construction, so a changed
 * label needs a new row. A menu choice does nothing to the label here; it is emitted as a fixed
 * key for the receiver to act on.
 */
#include "features/label_print/presentation/widgets/saved_label_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/help_text.h"

namespace morvane {

// Both sizes are written without decimals. The origin is read from the id, where the prefix "adm"
// adds the last part.
QString SavedLabelRow::lineOf(const LabelPrintTemplate& label) {
    QString line = fixedNumberText(label.layout.widthMm, 0) + QStringLiteral("×") +
                   fixedNumberText(label.layout.heightMm, 0) + QStringLiteral(" mm · ") +
                   (label.gapPaper ? t(QStringLiteral("Gap")) : t(QStringLiteral("Continuous")));
    if (label.id.startsWith(QLatin1String("adm"))) line += QStringLiteral(" · ") + t(QStringLiteral("From admin"));
    return line;
}

SavedLabelRow::SavedLabelRow(const LabelPrintTemplate& label, QWidget* parent) : ListCard(parent) {
    // The id in the object name tells the rows of a list apart.
    setObjectName(QStringLiteral("saved_label_") + label.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    auto* badge = new QLabel(this);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(appIcon(AppIconKind::qrCode, AppPalette::primary(), 22).pixmap(22, 22));
    // The radius is half the badge's 40 pixels, which makes it a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(AppPalette::primarySoft().name()));
    row->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(label.name, this);
    title->setObjectName(QStringLiteral("saved_label_name"));
    // The name is free text, and without this a QLabel could take one with angle brackets for rich
    // text.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    QLabel* line = helpText(lineOf(label), this);
    line->setObjectName(QStringLiteral("saved_label_line"));
    texts->addWidget(line);
    // The stretch gives the texts the spare width and keeps the menu button at the right end.
    row->addLayout(texts, 1);

    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("saved_label_menu"));
    more->setAutoRaise(true);
    more->setIcon(appIcon(AppIconKind::moreVertical, AppFixedColors::color(AppFixedColors::kSecondaryText), 20));
    more->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow that a tool button with a menu draws, leaving just the three dots.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The button is made the parent because setMenu() does not take ownership.
    auto* menu = new QMenu(more);
    // The first entry spells out the pair type so that the braced ones after it can convert to it.
    // The keys are sent as they are, and only the texts are translated.
    for (const auto& [key, text] : {std::pair{"rename", "Rename"}, {"duplicate", "Duplicate"}, {"delete", "Delete"}}) {
        QAction* action = menu->addAction(t(QString::fromLatin1(text)));
        action->setObjectName(QLatin1String(key));
        connect(action, &QAction::triggered, this, [this, key] { emit chosen(QLatin1String(key)); });
    }
    more->setMenu(menu);
    row->addWidget(more);
}

}  // namespace morvane
