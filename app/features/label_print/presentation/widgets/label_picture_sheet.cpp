/*
 * Builds a bottom sheet whose choices all end in the same call, choose(), which closes the overlay
 * and emits one string. The tiles pass fixed words, while the icon buttons pass the content that
 * labelIconContent() makes from their code point. The constructor fills the panel and calls
 * present() last, so a new sheet shows itself at once.
 */
#include "features/label_print/presentation/widgets/label_picture_sheet.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/printer/label/label_icon_font.h"
#include "core/theme/app_palette.h"
#include "core/widgets/choice_tile.h"
#include "core/widgets/flow_layout.h"
#include "features/label_print/presentation/widgets/label_glyphs.h"
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

namespace morvane {

LabelPictureSheet::LabelPictureSheet(QWidget* host) : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("label_picture_sheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(16, 28, 16, 16);
    column->setSpacing(6);
    // The key is the literal sent with chosen() and stays the same in every language; only the
    // label is translated. The click handler keeps a copy of the pointer, which stays valid
    // because it points to a string literal.
    const auto tile = [this, column](AppIconKind icon, const QString& label, const char* name, const char* key) {
        auto* choice = new ChoiceTile(icon, &AppPalette::primary, label, panel());
        choice->setObjectName(QLatin1String(name));
        connect(choice, &ChoiceTile::clicked, this, [this, key] { choose(QLatin1String(key)); });
        column->addWidget(choice);
    };
    tile(AppIconKind::photoLibrary, t(QStringLiteral("Photo")), "label_picture_photo", "photo");
    tile(AppIconKind::camera, t(QStringLiteral("Camera")), "label_picture_camera", "camera");
    column->addSpacing(6);
    auto* heading = overlayHeading(t(QStringLiteral("Icons")), panel());
    column->addWidget(heading);

    auto* icons = new QWidget(panel());
    auto* flow = new FlowLayout(icons, 8);
    QFont glyphFont(labelIconFamily());
    glyphFont.setPixelSize(28);
    for (const LabelGlyph& glyph : kLabelPictureIcons) {
        auto* button = new QToolButton(icons);
        button->setObjectName(QStringLiteral("label_icon_") + QString::fromLatin1(glyph.name).toLower());
        button->setToolTip(t(QString::fromLatin1(glyph.name)));
        button->setFont(glyphFont);
        // One QChar holds a single UTF-16 unit, so an icon's code point has to be at most U+FFFF.
        button->setText(QString(QChar(glyph.codePoint)));
        button->setFixedSize(52, 52);
        connect(button, &QToolButton::clicked, this, [this, glyph] { choose(labelIconContent(glyph.codePoint)); });
        flow->addWidget(button);
    }
    column->addWidget(icons);
    present();
}

// Every way out of the sheet passes here, and the signal goes out only when closeOverlay() returns
// true.
void LabelPictureSheet::choose(const QString& choice) {
    if (closeOverlay()) emit chosen(choice);
}

}  // namespace morvane
