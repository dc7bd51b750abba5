/*
 * Supplies the pieces of a notice list: section headings, a tile wrapper that deletes on a left
 * swipe, the coloured strip behind it, and the empty state. The wrapper watches its tile's mouse
 * events through an event filter and turns them into an offset. placeTile() is where that offset
 * becomes a position and decides whether the strip shows. A swipe that goes far enough locks the
 * wrapper and reports the dismissal; a shorter one puts the tile back.
 */
#include "features/home/presentation/widgets/notice_list_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/app_icon.h"
#include "features/home/presentation/widgets/home_icons.h"

namespace morvane {

namespace {

constexpr int kDragSlop = 8;  // px of movement before a press counts as a drag

QColor secondary() {
    return QColor(AppFixedColors::kSecondaryText);
}

}  // namespace

NoticeSectionLabel::NoticeSectionLabel(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notice_section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 18, 4, 6);
    m_label = new QLabel(text, this);
    QFont font = m_label->font();
    font.setBold(true);
    font = AppFonts::scaled(font, 0.88);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(secondary().name()));
    column->addWidget(m_label);
}

QString NoticeSectionLabel::text() const {
    return m_label->text();
}

NoticeSwipeDelete::NoticeSwipeDelete(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notice_swipe_delete"));
}

void NoticeSwipeDelete::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(AppFixedColors::kErrorBackground));
    painter.drawRoundedRect(rect(), 14, 14);
    const int side = 24;
    // The bin sits 24 px from the right edge, the side a left swipe uncovers first. For a 360×72
    // strip it is drawn at x 312, y 24.
    paintAppIcon(painter, AppIconKind::deleteBin, QRectF(width() - 24 - side, (height() - side) / 2.0, side, side),
                 QColor(AppFixedColors::kError));
}

SwipeToDelete::SwipeToDelete(QWidget* tile, std::function<void()> onDismissed, QWidget* parent)
    : QWidget(parent), m_background(new NoticeSwipeDelete(this)), m_tile(tile), m_onDismissed(std::move(onDismissed)) {
    // The strip was created as a child earlier, so the tile, parented now, lies above it and
    // covers it.
    m_tile->setParent(this);
    m_background->hide();
    m_tile->installEventFilter(this);
    // Presses on the tile's labels and icons must land on the tile itself, because the filter
    // watches only that widget. Children added to the tile later are not covered by this loop.
    for (QWidget* child : m_tile->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SwipeToDelete::sizeHint() const {
    return m_tile->sizeHint();
}

QSize SwipeToDelete::minimumSizeHint() const {
    return m_tile->minimumSizeHint();
}

int SwipeToDelete::heightForWidth(int width) const {
    return m_tile->hasHeightForWidth() ? m_tile->heightForWidth(width) : m_tile->sizeHint().height();
}

void SwipeToDelete::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    // The current offset is kept, so a resize during a swipe leaves the tile where the pointer put
    // it.
    placeTile();
}

void SwipeToDelete::placeTile() {
    // The tile keeps its full size and slides out to the left, where this widget's edge cuts it
    // off.
    m_tile->setGeometry(-m_offset, 0, width(), height());
    m_background->setVisible(m_offset > 0);
}

bool SwipeToDelete::eventFilter(QObject* watched, QEvent* event) {
    // Once dismissed, the wrapper no longer reacts, so the callback cannot run a second time.
    if (watched != m_tile || m_dismissed) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton) break;
            m_pressed = true;
            m_dragging = false;
            // Global positions are used because the tile moves under the pointer, which would
            // shift its local coordinates during the drag.
            m_pressX = press->globalPosition().x();
            break;
        }
        case QEvent::MouseMove: {
            if (!m_pressed) break;
            const double moved = m_pressX - static_cast<QMouseEvent*>(event)->globalPosition().x();
            // Leftward movement is positive. From a press at 300, a move to 290 gives 10, over the
            // slop of 8, and starts a drag. Going back to 305 gives -5, which is clamped to 0, but
            // the drag goes on, so its release is not taken for a tap.
            if (!m_dragging && moved > kDragSlop) m_dragging = true;
            if (m_dragging) {
                m_offset = std::clamp(static_cast<int>(moved), 0, width());
                placeTile();
            }
            // Movement within the slop still reaches the tile; once a drag has begun, its moves
            // are kept from it.
            return m_dragging;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_pressed) break;
            m_pressed = false;
            if (!m_dragging) break;  // a plain tap: the tile's own
            m_dragging = false;
            if (m_offset >= width() * kDismissFraction) {
                // The flag and the final position are set before the callback, and no member is
                // touched after it.
                m_dismissed = true;
                m_offset = width();
                placeTile();
                if (m_onDismissed) m_onDismissed();
            } else {
                m_offset = 0;
                placeTile();
            }
            // The release that ends a drag is swallowed, so the tile doesn't take it for a tap.
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

NoticesEmptyState::NoticesEmptyState(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notices_empty"));
    auto* column = new QVBoxLayout(this);
    // Equal stretches here and at the end keep the group in the middle of the height.
    column->addStretch();
    auto* circle = new QLabel(this);
    circle->setFixedSize(72, 72);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(homeIcon(HomeIcon::bell, secondary(), 32).pixmap(32, 32));
    // A radius of half the 72 px side turns the square label into a circle.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(QColor(AppFixedColors::kBorder).name()));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto* title = new QLabel(t(QStringLiteral("You're all caught up")), this);
    title->setObjectName(QStringLiteral("notices_empty_title"));
    QFont bold = title->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.15);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kText).name()));
    column->addWidget(title);
    auto* text = new QLabel(t(QStringLiteral("Shop alerts will show up here")), this);
    text->setObjectName(QStringLiteral("notices_empty_text"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(secondary().name()));
    column->addWidget(text);
    column->addStretch();
}

}  // namespace morvane
