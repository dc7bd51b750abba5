#include "core/widgets/add_items_with_ai_button.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/inviting_loop.h"

namespace morvane {

namespace {

constexpr int kLoopMs = 2800;
constexpr double kSweepShare = 780.0 / kLoopMs;  // the rest of each loop is still
constexpr int kCompactHeight = 44;
constexpr int kRegularHeight = 54;

}  // namespace

AddItemsWithAIButton::AddItemsWithAIButton(std::function<void()> onTap, const QString& label, bool compact,
                                           QWidget* parent)
    : QAbstractButton(parent), m_compact(compact), m_loop(new QVariantAnimation(this)) {
    setText(label.isEmpty() ? t(QStringLiteral("Add Item with AI")) : label);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_loop->setStartValue(0.0);
    m_loop->setEndValue(1.0);
    m_loop->setDuration(kLoopMs);
    // Painted while the sweep runs and once as it ends: the rest of each loop shows the same
    // picture, which a paint at every frame drew sixty times a second for as long as it showed.
    connect(m_loop, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const bool sweeping = value.toDouble() < kSweepShare;
        if (!sweeping && !m_sweepPainted) return;
        m_sweepPainted = sweeping;
        update();
    });
    // Once its loops have played, and while the desktop asks for stillness, the loop stands at its start.
    playAFewLoopsWhenShown(*this, *m_loop, [this] { m_loop->setCurrentTime(0); });
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QSize AddItemsWithAIButton::sizeHint() const {
    // The regular form grows with the user's text size, within bounds.
    const int regular = std::clamp(fontMetrics().height() * 3, 52, 68);
    const int height = m_compact ? kCompactHeight : std::max(kRegularHeight, regular);
    return {fontMetrics().horizontalAdvance(text()) + (m_compact ? 56 : 96), height};
}

void AddItemsWithAIButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
    const double radius = box.height() / 2.6;
    QPainterPath pill;
    pill.addRoundedRect(box, radius, radius);

    const QColor violet = AppFixedColors::color(AppFixedColors::kViolet);
    QColor glow = AppPalette::primary();
    glow.setAlpha(60);
    p.fillPath(pill.translated(0, 2), glow);  // the soft shadow below
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, isDown() ? AppPalette::primaryDark() : AppPalette::primary());
    fill.setColorAt(1, violet);
    p.fillPath(pill, fill);

    const double phase = m_loop->currentValue().toDouble();
    if (phase < kSweepShare) {
        const double sweep = phase / kSweepShare;
        const double x = box.left() - box.width() * 0.3 + box.width() * 1.6 * sweep;
        QLinearGradient band(QPointF(x - 30, 0), QPointF(x + 30, 0));
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor(255, 255, 255, 90));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(pill);
        p.fillRect(box, band);
        p.restore();
    }

    const int iconSize = m_compact ? 18 : 22;
    const double left = box.left() + (m_compact ? 14 : 18);
    const QRectF icon(left, box.center().y() - iconSize / 2.0, iconSize, iconSize);
    paintAppIcon(p, AppIconKind::sparkle, icon, Qt::white);
    if (phase < kSweepShare) {
        // A second, small sparkle rises and fades beside the first.
        const double rise = phase / kSweepShare;
        QColor faded(Qt::white);
        faded.setAlphaF(1.0 - rise);
        paintAppIcon(p, AppIconKind::sparkle, QRectF(icon.right() - 4, icon.top() - 6 * rise, 9, 9), faded);
    }

    QFont font = this->font();
    font.setBold(true);
    if (m_compact) font = AppFonts::scaled(font, 0.92);
    p.setFont(font);
    p.setPen(Qt::white);
    const double textLeft = icon.right() + 10;
    const double textRight = box.right() - (m_compact ? 14 : 40);
    const QRectF textBox(textLeft, box.top(), std::max(0.0, textRight - textLeft), box.height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text(), Qt::ElideRight, static_cast<int>(textBox.width())));
    if (!m_compact) {
        paintAppIcon(p, AppIconKind::chevronRight, QRectF(box.right() - 34, box.center().y() - 10, 20, 20), Qt::white);
    }
}

}  // namespace morvane
