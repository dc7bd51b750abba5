/*
 * Builds a bottom sheet with one tile per action and reports a single outcome. A tile click and a
 * dismissal both end in choose(), the first with the action's key and the second with an empty
 * one. It emits only when closeOverlay() returns true, which keeps the outcome to one.
 */
#include "core/widgets/action_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/choice_tile.h"

namespace morvane {

ActionSheet::ActionSheet(QWidget* host, const QString& title, const std::vector<Action>& actions)
    : ModalOverlay(host, Placement::bottomSheet) {
    auto* list = new QVBoxLayout(panel());
    list->setContentsMargins(16, 28, 16, 16);
    list->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, panel());
        heading->setObjectName(QStringLiteral("actionSheetTitle"));
        // Shown as plain text, so a title with markup characters appears as typed.
        heading->setTextFormat(Qt::PlainText);
        QFont bold = heading->font();
        bold = AppFonts::scaled(bold, 1.15);
        bold.setBold(true);
        heading->setFont(bold);
        list->addWidget(heading);
    }
    for (const Action& action : actions) {
        const QRgb red = AppFixedColors::kError;
        auto colour = action.destructive ? std::function<QColor()>([red] { return AppFixedColors::color(red); })
                                         : std::function<QColor()>(&AppPalette::primary);
        auto* tile = new ChoiceTile(action.icon, std::move(colour), action.label, panel());
        tile->setObjectName(QLatin1String(action.objectName));
        // The key is copied into the handler, because the caller's list of actions may be gone by
        // the time of a click.
        connect(tile, &ChoiceTile::clicked, this, [this, key = action.key] { choose(key); });
        list->addWidget(tile);
    }
    present();
}

void ActionSheet::dismissed() {
    choose(QString());
}

// The sheet is off the screen before the action runs, so whatever it opens (a file dialog, a
// page, a save and its toast) never shows under it.
void ActionSheet::choose(const QString& key) {
    if (closeOverlay()) emit chosen(key);
}

}  // namespace morvane
