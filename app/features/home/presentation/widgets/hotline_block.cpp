/*
 * Paints a dark rounded card with a heading and one flat button per support number. A click turns
 * that button's number into a telephone link and hands it to the callback given at construction. A
 * looping animation runs from 0 to 1, and its value is cut into steps and kept in m_phase, the one
 * piece of state the drawing depends on. paintEvent works out both the moving highlight and the
 * border's brightness from it. Child labels and buttons have transparent backgrounds so that the
 * painted card shows through them.
 */
#include "features/home/presentation/widgets/hotline_block.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "core/config/support_contact.h"
#include "core/widgets/inviting_loop.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// An icon drawn from its emoji once. A colour emoji is a PNG inside the font, which every paint of
// a text holding it decodes again, and the card and all it holds are painted again at each step of
// its glow.
QPixmap emojiIcon(const QString& emoji, int pixelSize, const QFont& base, qreal pixelRatio) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(emoji), metrics.height());
    // The pixmap is sized in device pixels, while the painter below works in logical ones because
    // the ratio is set first. At a ratio of 1.5 a 20×24 icon gets 30×36 pixels and still shows as
    // 20×24.
    QPixmap icon(size * pixelRatio);
    icon.setDevicePixelRatio(pixelRatio);
    // A new pixmap's content is undefined until it is filled, so this must come before the
    // painter.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, emoji);
    return icon;
}

}  // namespace

QStringList HotlineBlock::numbers() {
    return {supportPhoneNumber()};
}

QUrl HotlineBlock::telephoneLink(const QString& number) {
    QString digits = number;
    // Only plain blanks are removed, so "12 34" gives "tel:1234"; other signs stay in the path.
    digits.remove(u' ');
    QUrl link;
    link.setScheme(QStringLiteral("tel"));
    link.setPath(digits);
    return link;
}

HotlineBlock::HotlineBlock(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent), m_openUrl(std::move(openUrl)), m_glow(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("hotlineBlock"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);

    auto* head = new QHBoxLayout;
    auto* headset = new QLabel(this);
    headset->setPixmap(emojiIcon(QStringLiteral("🎧"), 20, font(), devicePixelRatioF()));
    headset->setStyleSheet(QStringLiteral("background: transparent;"));
    head->addWidget(headset);
    // The card's title is the same in every language.
    auto* title = new QLabel(t(QStringLiteral("24×7 Hotline")), this);
    title->setObjectName(QStringLiteral("hotlineTitle"));
    title->setStyleSheet(QStringLiteral("color: #FFFFFF; font-weight: 800; font-size: 15px; background: transparent;"));
    head->addWidget(title, 1);
    layout->addLayout(head);

    const QPixmap phone = emojiIcon(QStringLiteral("📞"), 14, font(), devicePixelRatioF());
    int row = 0;
    for (const QString& number : numbers()) {
        auto* button = new QPushButton(number, this);
        button->setIcon(QIcon(phone));
        button->setIconSize(phone.deviceIndependentSize().toSize());
        button->setObjectName(QStringLiteral("hotlineNumber%1").arg(row++));
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #E2E8F0; text-align: left; padding: 4px 2px; border: none; font-size: 14px;"
            " font-weight: 600; background: transparent; }"
            "QPushButton:hover { color: #FFFFFF; }"));
        // The number is captured by value, as the list it comes from is gone once the loop ends.
        connect(button, &QPushButton::clicked, this, [this, number] {
            if (m_openUrl) m_openUrl(telephoneLink(number));
        });
        layout->addWidget(button);
    }

    m_glow->setStartValue(0.0);
    m_glow->setEndValue(1.0);
    m_glow->setDuration(kGlowCycleMs);
    connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Rounding down to a step makes most animation frames repeat the last phase and skip the
        // repaint: 0.505 and 0.51 both give 30/60. Equal steps come from the same division, so
        // comparing the doubles exactly works. A step lasts 2400 / 60 = 40 ms.
        const double phase = std::floor(value.toDouble() * kGlowSteps) / kGlowSteps;
        if (phase == m_phase) return;
        m_phase = phase;
        update();
    });
    playAFewLoopsWhenShown(*this, *m_glow, [this] {
        m_phase = kStillPhase;
        update();
    });
}

HotlineBlock::~HotlineBlock() = default;

void HotlineBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is 1.5 px wide and centred on the path, so 0.75 px lies outside it; the 1 px
    // inset keeps that from being cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath card;
    card.addRoundedRect(box, 14, 14);
    painter.fillPath(card, QColor(0x1E, 0x29, 0x3B));

    // Brightest half-way through the cycle, faintest at its ends.
    const double strength = std::sin(m_phase * M_PI);
    // The clip keeps the rectangular sweep out of the rounded corners. It has to be lifted before
    // the border is drawn, or the outer half of the stroke would be lost.
    painter.save();
    painter.setClipPath(card);
    // The sweep's start moves from one card width left of the card to two widths right of its left
    // edge. At the resting phase of 0.35 it stands at -1 + 1.05 = 0.05 widths, so the highlight
    // stays visible at rest.
    const double sweepX = box.left() - box.width() + m_phase * box.width() * 3;
    QLinearGradient sweep(QPointF(sweepX, box.top()), QPointF(sweepX + box.width() * 0.6, box.bottom()));
    sweep.setColorAt(0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 255, 255, 28));
    sweep.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(box, sweep);
    painter.restore();

    QColor border(0x38, 0xBD, 0xF8);
    // Opacity runs from 0.25 to 0.85; at rest it is about 0.25 + 0.6 × 0.89 = 0.78.
    border.setAlphaF(0.25 + 0.6 * strength);
    painter.setPen(QPen(border, 1.5));
    painter.drawPath(card);
}

}  // namespace morvane
