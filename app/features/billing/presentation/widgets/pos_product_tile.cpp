/*
 * Builds one catalogue card and turns taps on it into calls to the caller's actions. The
 * constructor settles from the stock rules and the quantity on the bill whether the tile is
 * blocked, which controls lie over the picture and which lines stand below it. Nothing here
 * updates them afterwards, so a new quantity or stock figure needs a new tile. A tap on the card
 * runs through press, double click and release to onAdd, while the round buttons reach onAdd and
 * onDecrement through their own clicks. paintEvent draws only the card behind these children.
 */
#include "features/billing/presentation/widgets/pos_product_tile.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <limits>

#include "core/billing/qty.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/domain/counter_availability.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

constexpr int kRadius = 12;
constexpr int kButtonSide = 28;
constexpr int kButtonInset = 6;

// A raised round plus or minus over the picture.
class QtyCircleButton final : public QAbstractButton {
public:
    // Without a focus policy a click leaves the keyboard focus where it was, for example in a
    // search field.
    QtyCircleButton(bool plus, bool filled, QWidget* parent) : QAbstractButton(parent), m_plus(plus), m_filled(filled) {
        setFixedSize(kButtonSide, kButtonSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppPalette::primary();
        // The disc gives up one pixel more at the bottom than at the top to leave room for its
        // shadow. In a 28 px button it spans 1 to 26 vertically, and the shadow, one pixel lower,
        // ends at 27, still inside the widget.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(circle.translated(0, 1));
        painter.setBrush(m_filled ? accent : QColor(Qt::white));
        painter.drawEllipse(circle);
        // The round caps add half the pen width at each end, so an 11 px line comes out 13.2 px
        // long.
        QPen stroke(m_filled ? QColor(Qt::white) : accent, 2.2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(stroke);
        const QPointF c = circle.center();
        constexpr double half = 5.5;  // a 16 px glyph
        painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
        if (m_plus) painter.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
    }

private:
    bool m_plus;
    bool m_filled;
};

}  // namespace

// The quantity leads only when it is above zero. The negated test also sends a NaN quantity to the
// plain price, which `qtyOnBill <= 0` would let through.
QString PosProductTile::priceLine(const Product& product, double qtyOnBill) {
    const QString price = moneyText(product.price, 0);
    if (!(qtyOnBill > 0)) return price;
    return Qty::format(qtyOnBill, product.unit) + QStringLiteral(" · ") + price;
}

PosProductTile::PosProductTile(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    const CounterStockRules& rules = m_setup.rules;
    const Product& product = m_setup.product;
    // Settled once, before any child is made: the cursor, the veil, the text colours and the
    // release handler all rely on this one answer.
    m_blocked = isOutOfStockOnCounter(product, rules.tracksStock, rules.allowOversell, rules.recipes);
    const bool onBill = m_setup.qtyOnBill > 0;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(m_blocked ? Qt::ArrowCursor : Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    // Children paint over their parent, so the one-pixel margin keeps the picture from covering
    // the card's border.
    column->setContentsMargins(1, 1, 1, 8);
    column->setSpacing(2);

    auto* picture = new ProductThumbnail(product.imagePath.value_or(QString()),
                                         {.side = 56,
                                          .width = std::numeric_limits<double>::infinity(),
                                          .height = std::numeric_limits<double>::infinity(),
                                          .placeholder = AppIconKind::parcel,
                                          .listCopyEnough = true},
                                         this);
    picture->setObjectName(QStringLiteral("tilePicture"));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    picture->setMinimumHeight(24);
    // The picture is the only stretching item in the column, so it takes the height the text lines
    // leave over, down to 24 px. pictureExtent does not size it; that value only limits the
    // title's width below.
    column->addWidget(picture, 1);
    // The layout is installed on the thumbnail itself, which puts the veil or the buttons on top
    // of the picture instead of beside it.
    auto* overPicture = new QGridLayout(picture);
    overPicture->setContentsMargins(kButtonInset, kButtonInset, kButtonInset, kButtonInset);
    if (m_blocked) {
        auto* veil = new QLabel(t(QStringLiteral("Out of stock")), picture);
        veil->setObjectName(QStringLiteral("tileOutOfStock"));
        veil->setAlignment(Qt::AlignCenter);
        veil->setStyleSheet(QStringLiteral("QLabel#tileOutOfStock { background: rgba(255,255,255,184); color: #DC2626;"
                                           " font-weight: 700; }"));
        // Drops the inset meant for the buttons, so that the veil covers the picture to its edges
        // and leaves no clear rim of 6 px.
        overPicture->setContentsMargins(0, 0, 0, 0);
        overPicture->addWidget(veil, 0, 0);
    } else {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        buttons->addStretch();
        if (onBill) {
            auto* minus = new QtyCircleButton(false, false, picture);
            minus->setObjectName(QStringLiteral("tileMinus"));
            // Hands back the quantity this tile was built with, not one read at the time of the
            // click.
            connect(minus, &QAbstractButton::clicked, this, [this] {
                if (m_setup.onDecrement) m_setup.onDecrement(m_setup.qtyOnBill);
            });
            buttons->addWidget(minus);
        }
        auto* plus = new QtyCircleButton(true, true, picture);
        plus->setObjectName(QStringLiteral("tilePlus"));
        connect(plus, &QAbstractButton::clicked, this, [this] {
            if (m_setup.onAdd) m_setup.onAdd();
        });
        buttons->addWidget(plus);
        // The empty first row takes all spare height and pushes the buttons to the bottom edge, as
        // the stretch before them pushes them to the right.
        overPicture->setRowStretch(0, 1);
        overPicture->addLayout(buttons, 1, 0);
    }

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(8, 4, 8, 0);
    texts->setSpacing(1);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // The 16 px are the two side margins of 8 px in the text column: an extent of 150 leaves 134
    // for the title. The text is cut once, here, so a later resize does not cut it anew; the
    // tooltip keeps the full title.
    title->setText(QFontMetrics(titleFont).elidedText(product.saleTitle(), Qt::ElideRight,
                                                       static_cast<int>(m_setup.pictureExtent) - 16));
    title->setToolTip(product.saleTitle());
    setLabelColor(title, m_blocked ? AppFixedColors::kSecondaryText : AppFixedColors::kText);
    texts->addWidget(title);
    auto* price = new QLabel(priceLine(product, m_setup.qtyOnBill), this);
    price->setObjectName(QStringLiteral("tilePrice"));
    QFont priceFont = price->font();
    priceFont.setBold(true);
    price->setFont(priceFont);
    setLabelColor(price, m_blocked ? AppFixedColors::kSecondaryText : AppPalette::text().primary.rgba());
    texts->addWidget(price);
    // Both switches are needed, since a shop that does not track stock has no figure worth
    // showing.
    if (rules.tracksStock && rules.showStockOnBill) {
        auto* stock = new QLabel(t(QStringLiteral("Stock ")) + Qty::format(product.stock, product.unit), this);
        stock->setObjectName(QStringLiteral("tileStock"));
        QFont small = stock->font();
        small.setPixelSize(11);
        stock->setFont(small);
        setLabelColor(stock, AppFixedColors::kSecondaryText);
        texts->addWidget(stock);
    }
    column->addLayout(texts);
}

void PosProductTile::paintEvent(QPaintEvent*) {
    // The card: white, rounded, its border in the accent while the bill holds this product.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1 px pen on whole pixels, so the grey border stays sharp: on
    // a tile 160 px wide the outline runs from 0.5 to 159.5.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_setup.qtyOnBill > 0 ? AppPalette::primaryBorder() : QColor(0xE5, 0xE7, 0xEB),
                        m_setup.qtyOnBill > 0 ? 1.5 : 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

void PosProductTile::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

// Each tap adds one: a double click on the tile is two taps.
void PosProductTile::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double click in place of the second press, so the gesture has to hear of it here.
    // The base handler is left out because it would call mousePressEvent and record the same press
    // again.
    m_tap.secondPress(*event, m_setup.product.id);
    event->accept();
}

void PosProductTile::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture comes first in the condition so that it sees the release on a blocked tile too.
    // The base handler still runs on this tile after onAdd returns, so the callback must not
    // delete the tile outright; deleteLater is the way.
    if (m_tap.release(*event, *this, m_setup.product.id) && !m_blocked && m_setup.onAdd) m_setup.onAdd();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace morvane
