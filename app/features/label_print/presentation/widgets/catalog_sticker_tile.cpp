/*
 * Stacks a sticker's drawing, name and size line in a card whose height follows from its width.
 * All content is set in the constructor, and the drawing takes the height that the two text lines
 * leave over.
 */
#include "features/label_print/presentation/widgets/catalog_sticker_tile.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/number_text.h"
#include "features/label_print/presentation/widgets/label_thumb.h"

namespace morvane {

namespace {

constexpr QRgb kAmber = 0xFFB45309;  // premium, readable on white

}  // namespace

QString CatalogStickerTile::sizeLine(const CatalogSticker& sticker) {
    QString line = fixedNumberText(sticker.widthMm, 0) + QStringLiteral("×") + fixedNumberText(sticker.heightMm, 0) +
                   QStringLiteral(" mm");
    if (sticker.premium) line += QStringLiteral(" · ") + t(QStringLiteral("Premium"));
    return line;
}

CatalogStickerTile::CatalogStickerTile(const CatalogSticker& sticker, const std::optional<LabelPrintTemplate>& label,
                                       QWidget* parent)
    : ListCard(parent) {
    setObjectName(QStringLiteral("sticker_") + sticker.id);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto* thumb = new LabelThumb(label, this);
    thumb->setMinimumHeight(150);
    column->addWidget(thumb, 1);
    auto* name = new QLabel(sticker.name, this);
    name->setObjectName(QStringLiteral("sticker_name"));
    // Names are data, so one that looks like markup must show as typed; QLabel would otherwise
    // detect and render rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // Measured after the bold font is set, since the limit depends on that font. With a line
    // spacing of 16 the limit is 34 pixels, and a third line is cut off.
    name->setMaximumHeight(2 * name->fontMetrics().lineSpacing() + 2);
    column->addWidget(name);
    auto* size = new QLabel(sizeLine(sticker), this);
    size->setObjectName(QStringLiteral("sticker_size"));
    const QRgb colour = sticker.premium ? kAmber : AppFixedColors::kSecondaryText;
    size->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(colour).name()));
    column->addWidget(size);
}

// Keeps width to height at 0.78, rounded to the nearest pixel: a tile 156 wide is 200 high.
int CatalogStickerTile::heightForWidth(int width) const {
    return static_cast<int>(std::lround(width / 0.78));
}

}  // namespace morvane
