// One sticker of the catalogue as a tile: its drawing, its name (two lines at most) and its
// size, with "Premium" in amber for a premium design. A tap opens it.
#pragma once

#include <optional>

#include "core/widgets/list_card.h"
#include "features/label_print/domain/catalog_sticker.h"
#include "features/label_print/domain/label_print_template.h"

namespace morvane {

class CatalogStickerTile final : public ListCard {
    Q_OBJECT

public:
    CatalogStickerTile(const CatalogSticker& sticker, const std::optional<LabelPrintTemplate>& label,
                       QWidget* parent = nullptr);

    // "50×25 mm", then " · Premium".
    static QString sizeLine(const CatalogSticker& sticker);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

}  // namespace morvane
