/*
 * Registers the icon font file with Qt on the first call and keeps its first family name in a
 * static, or the name "Material Icons" when Qt reports no family.
 */
#include "core/printer/label/label_icon_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace morvane {

const QString& labelIconFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

}  // namespace morvane
