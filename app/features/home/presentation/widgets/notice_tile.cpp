/*
 * Draws one notice as a rounded card and cuts its texts to the room it has. The constructor builds
 * the labels once and settles which of them show; relayout writes the title and body, at the end
 * of construction and again on each resize, from the uncut strings in m_data. Mouse events feed a
 * TapGesture, whose answer at the release decides whether the action runs. The card and the icon's
 * square are painted by hand, while the labels carry style sheets.
 */
#include "features/home/presentation/widgets/notice_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/elided_text.h"

namespace morvane {

namespace {

constexpr int kRadius = 14;

// The icon in its square, tinted with the icon's colour at 12 %.
class TintedIcon final : public QWidget {
public:
    // The box is fixed at 64 px a side, which relayout counts on when it works out the text width.
    TintedIcon(HomeIcon icon, QColor color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(NoticeTile::kIconBox, NoticeTile::kIconBox);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        tint.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(rect(), 14, 14);
        // The icon sits in the middle of the 64 px box: 18 + 28 + 18.
        paintHomeIcon(painter, m_icon, QRectF(18, 18, 28, 28), m_color);
    }

private:
    HomeIcon m_icon;
    QColor m_color;
};

}  // namespace

NoticeTile::NoticeTile(NoticeTileData data, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("notice_tile"));
    setAttribute(Qt::WA_StyledBackground, false);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 16, 14);
    row->setSpacing(14);
    // Pinned to the top, so that a tall text column does not pull the icon down to the middle.
    row->addWidget(new TintedIcon(m_data.icon, m_data.color, this), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("notice_title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.05);
    m_title->setFont(bold);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kText).name()));
    head->addWidget(m_title, 1);
    m_time = new QLabel(m_data.timeText.value_or(QString()), this);
    m_time->setObjectName(QStringLiteral("notice_time"));
    QFont small = m_time->font();
    small = AppFonts::scaled(small, 0.85);
    m_time->setFont(small);
    m_time->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    m_time->setVisible(m_data.timeText.has_value());
    head->addWidget(m_time, 0, Qt::AlignTop);
    texts->addLayout(head);

    m_body = new QLabel(this);
    m_body->setObjectName(QStringLiteral("notice_body"));
    m_body->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    // For a blank body relayout leaves the text empty as well; a hidden label takes no room in the
    // layout.
    m_body->setVisible(!m_data.body.trimmed().isEmpty());
    texts->addWidget(m_body);

    m_newPill = new QLabel(t(QStringLiteral("New")), this);
    m_newPill->setObjectName(QStringLiteral("notice_new"));
    // The pill shares the time's smaller font; of the font, its style sheet sets only the weight.
    m_newPill->setFont(small);
    m_newPill->setStyleSheet(QStringLiteral("QLabel#notice_new { background: %1; color: %2; border-radius: 8px;"
                                            " padding: 1px 8px; font-weight: 600; }")
                                 .arg(AppPalette::primary().name(), AppPalette::text().onPrimary.name()));
    m_newPill->setVisible(m_data.isNew);
    texts->addWidget(m_newPill, 0, Qt::AlignLeft);
    texts->addStretch();
    row->addLayout(texts, 1);
    // Comes last, as it writes to the title and body labels and measures with their fonts.
    relayout();
}

QString NoticeTile::shownTitle() const {
    return m_title->text();
}

QStringList NoticeTile::shownBody() const {
    // isVisibleTo asks whether the label would show if the tile did, so the answer also holds
    // before the tile is on screen.
    return m_body->isVisibleTo(this) ? m_body->text().split(u'\n') : QStringList{};
}

bool NoticeTile::showsNewPill() const {
    return m_newPill->isVisibleTo(this);
}

void NoticeTile::relayout() {
    // The row's margins of 14 and 16 and its spacing of 14 go off along with the icon: a 400 px
    // tile leaves 400 - 64 - 14 - 14 - 16 = 292 px. The floor of 40 keeps the width positive while
    // the tile is tiny.
    const int textWidth = std::max(40, width() - kIconBox - 14 - 14 - 16);
    // The 8 is the head row's spacing: a time 50 px wide takes 58 of those 292 px and leaves the
    // title 234.
    const int timeWidth = m_data.timeText ? m_time->fontMetrics().horizontalAdvance(*m_data.timeText) + 8 : 0;
    // Cut from m_data.title and not from the label's text, so a tile that widens again gets its
    // lost words back.
    m_title->setText(m_title->fontMetrics().elidedText(m_data.title, Qt::ElideRight, std::max(20, textWidth - timeWidth)));
    const QString body = m_data.body.trimmed();
    if (!body.isEmpty()) m_body->setText(elidedLines(body, m_body->font(), textWidth, kBodyLines).join(u'\n'));
}

void NoticeTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void NoticeTile::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    // QWidget's own handler would ignore the press and so pass it on to the parent.
    event->accept();
}

void NoticeTile::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here and not to mousePressEvent, so the gesture
    // is told of it separately.
    m_tap.doubleClick();
    event->ignore();
}

void NoticeTile::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture is asked first, so it hears of the release even on a tile without an action.
    if (m_tap.release(*event, *this) && m_onTap) m_onTap();
}

void NoticeTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_data.isNew ? AppPalette::primarySoft() : QColor(AppFixedColors::kSurface);
    const QColor border = m_data.isNew ? AppPalette::primaryBorder() : QColor(AppFixedColors::kBorder);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The 1 px pen straddles the path; half a pixel inwards, the line falls on whole pixels and is
    // not clipped at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace morvane
