/*
 * Builds a still panel: one centred column with an icon patch, a title, a purpose text, a white
 * card, the caller's hint and a back button. The constructor does all the building and the widget
 * tree owns the parts; after that only painting and the button's click run code. Each text colour
 * is checked against the surface its label sits on, so a label moved to another surface needs that
 * surface's colour passed in as well.
 */
#include "core/widgets/android_only_overlay.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/contrast.h"
#include "core/widgets/icon_view.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

constexpr QRgb kBackground = 0xFFF4F6FA;
// Must match the `background: white` in the card's style sheet, since the contrast of the card's
// texts is worked out from this value.
constexpr QRgb kCard = 0xFFFFFFFF;

// The greys of the panel are made darker where they are too faint on what they sit on.
QLabel* textLabel(const QString& text, int pixels, QFont::Weight weight, QRgb color, QRgb background,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The hint comes from the caller; without this QLabel would guess the format and could render
    // markup in it.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    // The palette is a copy, so the change takes effect only through setPalette below.
    palette.setColor(QPalette::WindowText, readableOn(QColor::fromRgba(color), QColor::fromRgba(background)));
    label->setPalette(palette);
    return label;
}

// The accent is asked for on each call, so a patch picks up a changed accent at its next repaint.
QColor faintPrimary() {
    QColor color = AppPalette::primary();
    color.setAlphaF(0.1f);
    return color;
}

// A round or square patch of faint accent colour behind an icon.
class IconPatch final : public QWidget {
public:
    IconPatch(AppIconKind icon, int size, int iconSize, bool round, QWidget* parent)
        : QWidget(parent), m_round(round) {
        setFixedSize(size, size);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Hands over the function and not a colour, so the icon view can ask for the accent
        // itself.
        layout->addWidget(new IconView(icon, &AppPalette::primary, iconSize, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the patch.
        painter.setPen(Qt::NoPen);
        painter.setBrush(faintPrimary());
        // Half the width makes a circle: the 88 px patch gets a radius of 44. A square patch gets
        // rounded corners of 8 px.
        const double radius = m_round ? width() / 2.0 : 8;
        painter.drawRoundedRect(rect(), radius, radius);
    }

private:
    bool m_round;
};

}  // namespace

AndroidOnlyOverlay::AndroidOnlyOverlay(AndroidOnlyFeature, std::function<void()> onBack, const QString& hint,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("androidOnlyOverlay"));
    auto* outer = new QHBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(420);
    // With an alignment set, the layout leaves the column at its own size in the middle instead of
    // stretching it over the panel.
    outer->addWidget(column, 0, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    // The gaps differ from one part to the next, so each is added by hand with addSpacing.
    layout->setSpacing(0);
    layout->addWidget(new IconPatch(AppIconKind::phone, 88, 44, true, column), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    QLabel* title =
        textLabel(t(QStringLiteral("Camera barcode scanner")), 22, QFont::ExtraBold, 0xFF1F2937, kBackground, column);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(10);
    QLabel* purpose = textLabel(
        t(QStringLiteral("Scan product barcodes with the device camera for fast billing and stock entry.")), 14,
        QFont::Normal, 0xFF616161, kBackground, column);
    purpose->setAlignment(Qt::AlignCenter);
    layout->addWidget(purpose);
    layout->addSpacing(20);

    auto* card = new QFrame(column);
    card->setObjectName(QStringLiteral("androidSupportCard"));
    // The id selector keeps the rule to the card itself. QLabel is a QFrame too, so a plain
    // declaration or a QFrame rule would give the texts inside a border of their own.
    card->setStyleSheet(
        QStringLiteral("#androidSupportCard { background: white; border: 1px solid #E4E7EE; "
                       "border-radius: 14px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    // The alpha is 0x0F, 15 of 255 or about 6 percent; fromRgba keeps it, while the QColor
    // constructor for a QRgb would drop it.
    shadow->setColor(QColor::fromRgba(0x0F000000));
    card->setGraphicsEffect(shadow);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 14, 14, 14);
    cardRow->setSpacing(12);
    cardRow->addWidget(new IconPatch(AppIconKind::robot, 36, 20, false, card));
    auto* cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    cardText->addWidget(
        textLabel(t(QStringLiteral("Android app support")), 14, QFont::ExtraBold, 0xFF1F2937, kCard, card));
    cardText->addWidget(
        textLabel(t(QStringLiteral("This feature is disabled on web.")), 13, QFont::Normal, 0xFF667085, kCard, card));
    // The stretch of 1 gives the texts all the width that the 36 px patch leaves, so they wrap as
    // late as possible.
    cardRow->addLayout(cardText, 1);
    layout->addWidget(card);
    layout->addSpacing(14);
    QLabel* hintLabel = textLabel(hint, 13, QFont::Normal, 0xFF757575, kBackground, column);
    hintLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(hintLabel);
    layout->addSpacing(24);

    auto* back = new QPushButton(t(QStringLiteral("Go back")), column);
    back->setObjectName(QStringLiteral("goBackButton"));
    back->setProperty("buttonStyle", QStringLiteral("outlined"));
    // The callback moves into the connection, which ends with this widget. An empty one is checked
    // for, as calling it would throw.
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    layout->addWidget(back);
}

void AndroidOnlyOverlay::paintEvent(QPaintEvent*) {
    // The painter is a temporary that ends with this statement, so none stays open on the widget.
    QPainter(this).fillRect(rect(), QColor::fromRgba(kBackground));
}

}  // namespace morvane
