/*
 * Builds a best-seller card from child labels in a layout, and paints the card's frame and
 * quantity bar itself, beneath those labels. The constructor settles texts and colours once from
 * the row data; paintEvent then finds the name and revenue labels by object name and places the
 * bar from wherever the layout has put them. Mouse events fall through the children to the row,
 * where the tap gesture decides at release whether the action runs. The header above the rows
 * follows the same pattern, with a painted frame under labels fixed at construction.
 */
#include "features/home/presentation/widgets/best_seller_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/utils/money_text.h"
#include "core/widgets/icon_view.h"
#include "core/widgets/product_thumbnail.h"
#include "features/home/presentation/widgets/home_icons.h"

namespace morvane {

namespace {

constexpr QRgb kAmber = 0xFFB45309;            // text on the warm background, 4.5:1 and better
constexpr QRgb kWarmBackground = 0xFFFFF7E6;
constexpr QRgb kWarmBorder = 0xFFF5CB7A;
constexpr int kThumb = 44;
constexpr int kBubble = 20;

// The rank in its medal bubble.
class RankBubble final : public QWidget {
public:
    RankBubble(int rank, QColor medal, QWidget* parent) : QWidget(parent), m_rank(rank), m_medal(medal) {
        // The circle is drawn 1 pixel in from the widget's edge because half of its 2-pixel
        // outline falls outside it; at 20 by 20 the ring would be cut off, so the widget is 22 by
        // 22.
        setFixedSize(kBubble + 2, kBubble + 2);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(m_medal);
        painter.drawEllipse(QRectF(1, 1, kBubble, kBubble));
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(1, 1, kBubble, kBubble), Qt::AlignCenter, QString::number(m_rank));
    }

private:
    int m_rank;
    QColor m_medal;
};

// The picture with the rank's bubble over its top-left corner.
QWidget* rankedThumbnail(const std::optional<QString>& path, int rank, QColor medal, QWidget* parent) {
    auto* box = new QWidget(parent);
    // At 50 by 50 the box just holds the 44-pixel picture moved in by 6, while the 22-pixel bubble
    // at the origin overlaps the picture's corner by 16 pixels each way.
    box->setFixedSize(kThumb + 6, kThumb + 6);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* thumb = new ProductThumbnail(path.value_or(QString()),
                                       {.side = kThumb, .cornerRadius = 10, .placeholder = AppIconKind::parcel,
                                        .listCopyEnough = true},
                                       box);
    thumb->move(6, 6);
    auto* bubble = new RankBubble(rank, medal, box);
    bubble->move(0, 0);
    bubble->raise();
    return box;
}

QString soldOf(double quantity) {
    return Qty::format(quantity) + u' ' + t(QStringLiteral("sold"));
}

}  // namespace

BestSellerRow::BestSellerRow(BestSellerRowData data, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("best_seller_row"));
    // Both arguments have been moved from by now, so the body reads the members instead.
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    setMinimumHeight(80);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 16, 10);
    row->setSpacing(12);
    QWidget* picture = rankedThumbnail(m_data.imagePath, m_data.rank, m_data.medalColor, this);
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("best_seller_name"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // The bold font has to be set before this, since the text is measured with the label's own
    // metrics. The limit of 420 pixels is fixed, so the cut does not follow a resize; data() still
    // holds the full name.
    name->setText(name->fontMetrics().elidedText(m_data.name, Qt::ElideRight, 420));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kText).name()));
    texts->addWidget(name);
    texts->addSpacing(8);  // the bar is painted here
    auto* sold = new QLabel(soldText(), this);
    sold->setObjectName(QStringLiteral("best_seller_sold"));
    sold->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    texts->addWidget(sold);
    row->addLayout(texts, 1);
    auto* revenue = new QLabel(revenueText(), this);
    revenue->setObjectName(QStringLiteral("best_seller_revenue"));
    revenue->setFont(bold);
    revenue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A revenue text wider than 96 still widens its own column, and the bar of that row then ends
    // earlier.
    revenue->setMinimumWidth(96);  // bars of every row end at one edge
    revenue->setStyleSheet(QStringLiteral("color: %1;")
                               .arg(m_data.isTop ? QColor(kAmber).name() : QColor(AppFixedColors::kText).name()));
    row->addWidget(revenue);
    // The search goes down through nested children too, and must come after the last one is added.
    // A child left out would take the press itself, and the row would depend on that child passing
    // it on.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

double BestSellerRow::barFill() const {
    // Without a positive scale the bar is empty and nothing is divided. A quantity of 3 against 4
    // gives 0.75; 5 against 4 is held at 1, and a negative quantity at 0.
    if (m_data.maxQuantity <= 0) return 0;
    return std::clamp(m_data.quantity / m_data.maxQuantity, 0.0, 1.0);
}

QString BestSellerRow::soldText() const {
    return soldOf(m_data.quantity);
}

QString BestSellerRow::revenueText() const {
    return moneyText(m_data.revenue, 0);
}

// Accepting the press stops it from travelling on to the parent widget.
void BestSellerRow::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    event->accept();
}

// Qt delivers the second press of a quick pair here and not to mousePressEvent, so the gesture has
// to be told of it separately. Ignoring the event lets the parent have it as well.
void BestSellerRow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void BestSellerRow::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture is asked first, so it sees the release even when the row has no action.
    if (m_tap.release(*event, *this) && m_onTap) m_onTap();
}

void BestSellerRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_data.isTop ? QColor(kWarmBorder) : QColor(AppFixedColors::kBorder), 1));
    painter.setBrush(m_data.isTop ? QColor(kWarmBackground) : QColor(AppFixedColors::kSurface));
    // The half-pixel inset puts the 1-pixel outline on whole pixels inside the widget, so its
    // straight sides stay sharp and uncut.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The bar under the name, as wide as the text column.
    const auto* name = findChild<QLabel*>(QStringLiteral("best_seller_name"));
    const auto* revenue = findChild<QLabel*>(QStringLiteral("best_seller_revenue"));
    if (!name || !revenue) return;
    // Both labels are direct children, so their positions are already in the row's coordinates. In
    // a row 400 wide the name starts at 12 + 50 + 12 = 74 and a 96-wide revenue at 288, giving a
    // track of 288 - 74 - 24 = 190; a fill of 0.5 then covers 95. A narrow row keeps at least 40.
    const QRectF track(name->x(), name->geometry().bottom() + 6, std::max(40, revenue->x() - name->x() - 24), 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(AppFixedColors::kBorder));
    painter.drawRoundedRect(track, 3, 3);
    if (barFill() > 0) {
        painter.setBrush(m_data.medalColor);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * barFill(), track.height())), 3, 3);
    }
}

BestSellersHeader::BestSellersHeader(double totalQty, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("best_sellers_header"));
    // With a total of zero or less the text stays unset, and the check further down then builds no
    // pill label.
    if (totalQty > 0) m_pill = soldOf(totalQty);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(newHomeIconView(HomeIcon::fire, [] { return QColor(0xFFEA580C); }, 28, this));
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(t(QStringLiteral("Best sellers")), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.15);
    title->setFont(bold);
    texts->addWidget(title);
    auto* subtitle = new QLabel(t(QStringLiteral("All-time from bills")), this);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (m_pill) {
        auto* pill = new QLabel(*m_pill, this);
        pill->setObjectName(QStringLiteral("best_sellers_total"));
        // The selector goes by object name, so renaming the label without changing this text would
        // lose the pill's look.
        pill->setStyleSheet(QStringLiteral("QLabel#best_sellers_total { background: %1; color: %2; border-radius: 12px;"
                                           " padding: 4px 12px; font-weight: 600; }")
                                .arg(QColor(kWarmBackground).name(), QColor(kAmber).name()));
        row->addWidget(pill);
    }
}

void BestSellersHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(AppFixedColors::kBorder), 1));
    painter.setBrush(QColor(AppFixedColors::kSurface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace morvane
