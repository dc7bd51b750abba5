/*
 * Slides a message card in at the top of a window, keeps it for the requested time and slides it
 * out again. The shared data drives it: a value with a new sequence leads to present(), an emptied
 * one to leave(), and finishClose() then clears the data or presents a newer request. Both slides
 * use the same animation fields, from which progress() tells how far in the card is; place() turns
 * that into a position and paintEvent() into an opacity. cardHeight() and paintEvent() each lay
 * out the text and must agree on fonts and widths.
 */
#include "core/widgets/pos_toast.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/elided_text.h"

namespace morvane {
namespace {

constexpr int kShadowMargin = 16;  // room around the card for its shadows
constexpr int kTopGap = 8;
constexpr int kSideMargin = 12;
constexpr int kMinWidth = 280;
constexpr int kMaxWidth = 440;
constexpr int kBarWidth = 4;
constexpr int kGap = 10;
constexpr int kIconBox = 28;
constexpr int kCloseMark = 18;
constexpr int kTextPadding = 10;
constexpr double kLineHeight = 1.3;

QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Rounded to whole pixels: 17 for a 13-pixel font, 18 for a 14-pixel one.
int lineHeight(const QFont& font) {
    return qRound(font.pixelSize() * kLineHeight);
}

}  // namespace

PosToast::PosToast(QWidget* window, Data& data, std::function<void(PosToast*)> onRemoved, TimerSource& timers)
    : QWidget(window),
      m_data(data),
      m_onRemoved(std::move(onRemoved)),
      m_timers(timers),
      m_listener(data.addListener([this] { onDataChanged(); })) {
    setObjectName(QStringLiteral("appToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        place();
        update();
    });
    window->installEventFilter(this);
    // A value set before this toast began listening would otherwise not be shown.
    if (m_data.value()) present(*m_data.value());
}

PosToast::~PosToast() {
    retire();
}

// Drops the data listener and the timers that call back into the toast. It does not pass through
// finishClose(), so the data keeps its value and m_onRemoved is not called.
void PosToast::retire() {
    m_data.removeListener(m_listener);
    m_closeTimer.reset();
    m_animationEnd.reset();
    m_frames.stop();
    hide();
}

QString PosToast::titleText() const {
    return toastShowsTitle(m_shown.title, m_shown.message) ? m_shown.title.trimmed() : QString();
}

QString PosToast::bodyText() const {
    // The default label steps in only when the title is missing too; a title with a blank message
    // keeps the blank message.
    const bool nothingToRead = m_shown.message.trimmed().isEmpty() && titleText().isEmpty();
    return nothingToRead ? PosToastStyle::of(m_shown.type).defaultLabel : m_shown.message;
}

void PosToast::onDataChanged() {
    const std::optional<ToastData>& value = m_data.value();
    if (!value) {
        leave();
    } else if (value->sequence != m_sequenceOnShow) {
        present(*value);
    }
}

void PosToast::present(const ToastData& data) {
    m_sequenceOnShow = data.sequence;
    m_shown = data;
    m_closing = false;
    // Replaces the previous request's timer, so its remaining time cannot close the new card
    // early. startAnimation() below likewise replaces the end of a slide-out still under way.
    m_closeTimer = m_timers.startOneShot(data.durationMs, [this] { leave(); });
    m_fromProgress = 0;  // the entry runs again from its start
    startAnimation(true, kEnterMs, {});
    place();
    raise();
    QWidget::show();
    update();
}

void PosToast::leave() {
    // A second call during the slide-out would otherwise start it afresh.
    if (m_closing) return;
    m_closing = true;
    const std::uint64_t closed = m_sequenceOnShow.value_or(0);
    m_closeTimer.reset();
    // Backwards from where the card stands, so a card still entering leaves sooner.
    m_fromProgress = progress();
    // The progress has to be read before this call, which overwrites the direction and start time
    // it is worked out from. A card half way in leaves in half of kLeaveMs.
    startAnimation(false, qRound(kLeaveMs * m_fromProgress), [this, closed] { finishClose(closed); });
}

void PosToast::finishClose(std::uint64_t closedSequence) {
    const std::optional<ToastData> latest = m_data.value();
    if (latest && latest->sequence != closedSequence) {
        present(*latest);  // a newer request came while the card was leaving
        return;
    }
    // If this comes back through onDataChanged(), leave() returns at once because m_closing is
    // still set.
    if (latest) m_data.setValue(std::nullopt);
    hide();
    m_onRemoved(this);  // may delete this later
}

void PosToast::startAnimation(bool forward, int durationMs, std::function<void()> done) {
    m_forward = forward;
    m_animationStartMs = m_timers.nowMs();
    m_animationMs = durationMs;
    m_frames.start();
    m_animationEnd = m_timers.startOneShot(durationMs, [this, done = std::move(done)] {
        m_frames.stop();
        m_fromProgress = m_forward ? 1 : 0;
        // With no duration left, progress() returns m_fromProgress as it stands, exactly 1 or 0.
        m_animationMs = 0;
        place();
        update();
        // Last, since it may present a newer request and start the next animation, whose fields
        // the lines above would overwrite.
        if (done) done();
    });
}

// From 0, out, to 1, fully in. Entering from 0, a quarter of the time gives 0.25; leaving from
// 0.6, half of the time gives 0.3. The clamp holds the end value if the end timer comes late.
double PosToast::progress() const {
    if (m_animationMs <= 0) return m_fromProgress;
    const double t = std::clamp(double(m_timers.nowMs() - m_animationStartMs) / m_animationMs, 0.0, 1.0);
    return m_forward ? m_fromProgress + (1 - m_fromProgress) * t : m_fromProgress * (1 - t);
}

int PosToast::cardHeight() const {
    const bool titled = !titleText().isEmpty();
    const QFont body = sized(font(), titled ? 13 : 14, titled ? QFont::Medium : QFont::DemiBold);
    // What paintEvent() leaves between icon and close mark: a card 440 wide has 350 for text. If
    // the two differ, the text may wrap to more lines than the height allows for.
    const int textWidth = width() - 2 * kShadowMargin - (kBarWidth + 3 * kGap + kIconBox + kCloseMark + kGap);
    const int lines = std::max<int>(1, elidedLines(bodyText(), body, std::max(textWidth, 1), 2).size());
    int text = 2 * kTextPadding + lines * lineHeight(body);
    if (titled) text += lineHeight(sized(font(), 13, QFont::Bold)) + 2;
    // One untitled line needs 20 + 18 = 38 and is raised to 40; a title with two lines needs 73.
    return std::max(titled ? 52 : 40, text);
}

void PosToast::place() {
    const QWidget* window = parentWidget();
    const int cardWidth = std::clamp(window->width() - 2 * kSideMargin, kMinWidth, kMaxWidth);
    resize(cardWidth + 2 * kShadowMargin, height());  // the width first: the height wraps to it
    const int card = cardHeight();
    const double p = progress();
    const double eased = m_forward ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(p)
                                   : QEasingCurve(QEasingCurve::InCubic).valueForProgress(p);
    // Fully in, the card's top is at 8. At progress 0 a card 56 high sits at -48, its last 8
    // pixels still inside the window but painted with zero opacity.
    const int top = kTopGap - qRound((1 - eased) * card);
    // The shadow margin is taken off both coordinates, so that the card and not the larger widget
    // is centred.
    setGeometry((window->width() - cardWidth) / 2 - kShadowMargin, top - kShadowMargin,
                cardWidth + 2 * kShadowMargin, card + 2 * kShadowMargin);
}

bool PosToast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void PosToast::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    const PosToastStyle style = PosToastStyle::of(m_shown.type);
    const double p = progress();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_forward ? QEasingCurve(QEasingCurve::OutQuad).valueForProgress(p)
                                 : QEasingCurve(QEasingCurve::InQuad).valueForProgress(p));

    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    // Two soft shadows, the accent's below the black one, each as a few widening rings.
    const auto shadow = [&](QColor color, double opacity, int dy, int blur) {
        painter.setPen(Qt::NoPen);
        const int steps = 4;
        for (int i = steps; i >= 1; --i) {
            color.setAlphaF(static_cast<float>(opacity / steps));
            painter.setBrush(color);
            // For a blur of 16 the rings grow by 8, 6, 4 and 2 pixels. They overlap, so the shadow
            // is densest near the card.
            const double grow = blur * i / double(steps) / 2;
            painter.drawRoundedRect(card.translated(0, dy).adjusted(-grow, -grow, grow, grow), 12 + grow,
                                    12 + grow);
        }
    };
    // Reaches 8 + 6 = 14 pixels below the card, within the margin of 16; a larger blur or offset
    // needs a larger margin.
    shadow(AppPalette::primary(), 0.08, 6, 16);
    shadow(Qt::black, 0.05, 2, 10);

    QPainterPath outline;
    outline.addRoundedRect(card, 12, 12);
    painter.setPen(QPen(style.border, 1));
    painter.setBrush(C::color(C::kSurface));
    painter.drawPath(outline);

    const bool titled = !titleText().isEmpty();
    const double middle = card.center().y();
    painter.save();
    // Gives the square-cornered bar the card's rounded edge.
    painter.setClipPath(outline);
    const double barHeight = titled ? 52 : 40;
    painter.fillRect(QRectF(card.left(), middle - barHeight / 2, kBarWidth, barHeight), style.color);
    painter.restore();

    const QRectF iconBox(card.left() + kBarWidth + kGap, middle - kIconBox / 2.0, kIconBox, kIconBox);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.softBackground);
    painter.drawRoundedRect(iconBox, 8, 8);
    paintAppIcon(painter, style.icon, QRectF(iconBox.center() - QPointF(8, 8), QSizeF(16, 16)), style.color);

    const QRectF closeBox(card.right() - kGap - kCloseMark, middle - kCloseMark / 2.0, kCloseMark,
                          kCloseMark);
    paintAppIcon(painter, AppIconKind::close, closeBox, QColor(0xFF9E9E9E));

    const double textLeft = iconBox.right() + kGap;
    const int textWidth = qRound(closeBox.left() - kGap - textLeft);
    const QFont titleFont = sized(font(), 13, QFont::Bold);
    const QFont body = sized(font(), titled ? 13 : 14, titled ? QFont::Medium : QFont::DemiBold);
    const QStringList lines = elidedLines(bodyText(), body, std::max(textWidth, 1), 2);
    double textHeight = lines.size() * lineHeight(body) + (titled ? lineHeight(titleFont) + 2 : 0);
    // Title and lines are centred as one block: a title with one line is 17 + 2 + 17 = 36 high and
    // starts 18 above the middle.
    double y = middle - textHeight / 2;
    if (titled) {
        painter.setFont(titleFont);
        painter.setPen(style.titleColor());
        const QString title = painter.fontMetrics().elidedText(titleText(), Qt::ElideRight, textWidth);
        painter.drawText(QRectF(textLeft, y, textWidth, lineHeight(titleFont)),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        y += lineHeight(titleFont) + 2;
    }
    painter.setFont(body);
    painter.setPen(C::color(C::kText));
    for (const QString& line : lines) {
        painter.drawText(QRectF(textLeft, y, textWidth, lineHeight(body)), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineHeight(body);
    }
}

}  // namespace morvane
