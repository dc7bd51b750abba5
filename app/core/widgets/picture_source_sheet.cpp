#include "core/widgets/picture_source_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/choice_tile.h"

namespace morvane {

PictureSourceSheet::PictureSourceSheet(QWidget* host, const QString& title, const std::vector<Option>& options)
    : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("pictureSourceSheet"));
    auto* list = new QVBoxLayout(panel());
    list->setContentsMargins(16, 28, 16, 16);
    list->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, panel());
        heading->setObjectName(QStringLiteral("pictureSourceTitle"));
        heading->setTextFormat(Qt::PlainText);
        QFont bold = heading->font();
        bold = AppFonts::scaled(bold, 1.15);
        bold.setBold(true);
        heading->setFont(bold);
        list->addWidget(heading);
    }
    for (const Option& option : options) {
        const QRgb red = AppFixedColors::kError;
        auto colour = option.destructive ? std::function<QColor()>([red] { return AppFixedColors::color(red); })
                                         : std::function<QColor()>(&AppPalette::primary);
        auto* tile = new ChoiceTile(option.icon, std::move(colour), option.label, panel());
        tile->setObjectName(QLatin1String(option.objectName));
        const Choice choice = option.choice;
        connect(tile, &ChoiceTile::clicked, this, [this, choice] { finish(choice); });
        list->addWidget(tile);
    }
    present();
}

void PictureSourceSheet::dismissed() {
    finish(Choice::none);
}

// The sheet is off the screen before the choice acts, so whatever the choice opens (a file
// dialog, a save and its toast) never shows under it.
void PictureSourceSheet::finish(Choice choice) {
    if (closeOverlay()) emit finished(choice);
}

}  // namespace morvane
