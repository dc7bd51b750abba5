/*
 * Builds a page of tiles, each bound to one Choice, under a bar whose callback stands for none.
 * Whichever is pressed first goes through finish, which emits finished and ignores later presses.
 * The gallery tile is there in each case; the camera and remove tiles depend on the constructor's
 * flags.
 */
#include "core/widgets/image_source_page.h"

#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/choice_tile.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

ImageSourcePage::ImageSourcePage(const QString& galleryLabel, bool offerRemove, bool hasPhoto, bool offerCamera,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("imageSourcePage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new ChoicePageBar(
        t(QStringLiteral("Photo")), [this] { finish(Choice::none); }, this));

    auto* list = new QVBoxLayout;
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(10);
    page->addLayout(list);
    page->addStretch();

    // Captures the constructor's locals by reference, so it is good only in here; the click
    // handler it connects holds its own copy of `choice`.
    const auto addTile = [&](const char* name, AppIconKind icon, std::function<QColor()> color,
                             const QString& label, Choice choice) {
        auto* tile = new ChoiceTile(icon, std::move(color), label, this);
        tile->setObjectName(QLatin1String(name));
        connect(tile, &ChoiceTile::clicked, this, [this, choice] { finish(choice); });
        list->addWidget(tile);
    };
    if (offerCamera)
        addTile("takePhotoTile", AppIconKind::camera, &AppPalette::primary, t(QStringLiteral("Take photo")),
                Choice::camera);
    addTile("galleryTile", AppIconKind::photoLibrary, &AppPalette::primary, galleryLabel, Choice::gallery);
    if (offerRemove && hasPhoto) {
        addTile(
            "removePhotoTile", AppIconKind::deleteBin,
            [] { return AppFixedColors::color(AppFixedColors::kError); }, t(QStringLiteral("Remove photo")),
            Choice::remove);
    }
}

void ImageSourcePage::finish(Choice choice) {
    if (m_finished) return;
    // Set before the emit, so a slot that causes another finish cannot send a second answer.
    m_finished = true;
    emit finished(choice);
}

}  // namespace morvane
