/*
 * Assembles the first page from small local builders: title, feature tiles and page dots scroll
 * together, while the notice and the two ways onward stay fixed below. Both callbacks are moved
 * into the widgets that use them and the page keeps no copy. After construction only the notice
 * can change, through setNotice.
 */
#include "features/auth/presentation/widgets/wa_welcome_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/auth/presentation/widgets/wa_art.h"
#include "features/auth/presentation/widgets/wa_brand_header.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "features/auth/presentation/widgets/wa_style.h"
#include "core/widgets/scrolling_column.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// "Run Your Business" over "Smarter", with a short violet bar under it.
QWidget* welcomeTitle(QWidget* parent) {
    // Each builder here returns a widget owned by the parent it is given, so callers only have to
    // place it in a layout.
    auto* title = new QWidget(parent);
    auto* column = new QVBoxLayout(title);
    column->setSpacing(2);
    column->addWidget(waCentredText(t(QStringLiteral("Run Your Business")), 800, 30, WaColors::kInk, title));
    column->addWidget(waCentredText(t(QStringLiteral("Smarter")), 800, 30, WaColors::kViolet, title));
    // A plain widget with a style sheet background serves as the bar; its radius of 2 is half its
    // height, which rounds the ends fully.
    auto* bar = new QWidget(title);
    bar->setFixedSize(48, 4);
    bar->setStyleSheet(QStringLiteral("background: #6D28D9; border-radius: 2px;"));
    column->addSpacing(8);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    return title;
}

// Picture over caption. The captions bring their own line breaks, and setWaText's wrapping breaks
// them further if a tile gets too narrow.
QWidget* featureTile(const QString& art, const QString& caption, QWidget* parent) {
    auto* tile = new QWidget(parent);
    auto* column = new QVBoxLayout(tile);
    column->setSpacing(6);
    column->addWidget(new WaArt(art, 64, tile));
    column->addWidget(waCentredText(caption, 700, 13, WaColors::kInk, tile));
    return tile;
}

// The tiles are children of the row, so the whole row is placed and destroyed as one widget.
QWidget* featureRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* tiles = new QHBoxLayout(row);
    tiles->setSpacing(12);
    tiles->addWidget(featureTile(QStringLiteral("quick_billing"), t(QStringLiteral("Quick\nBilling")), row));
    tiles->addWidget(featureTile(QStringLiteral("stock_management"), t(QStringLiteral("Stock\nManagement")), row));
    tiles->addWidget(featureTile(QStringLiteral("reports_insights"), t(QStringLiteral("Reports\n& Insights")), row));
    return row;
}

// Three dots; the first, active one is a wider violet pill.
class PageDots final : public QWidget {
public:
    // Exactly the room the shapes need: the pill covers 0 to 24, the dots 32 to 40 and 44 to 52.
    // Moving or adding a dot means changing this size too, or it is cut off.
    explicit PageDots(QWidget* parent) : QWidget(parent) { setFixedSize(52, 8); }

protected:
    // Draws a fixed picture with no state behind it, so the pill does not move to another dot.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(WaColors::kViolet));
        painter.drawRoundedRect(QRectF(0, 0, 24, 8), 4, 4);
        painter.setBrush(QColor(0xD1, 0xD5, 0xDB));
        painter.drawEllipse(QRectF(32, 0, 8, 8));
        painter.drawEllipse(QRectF(44, 0, 8, 8));
    }
};

}  // namespace

WaWelcomePage::WaWelcomePage(std::function<void()> getStarted, std::function<void()> signIn, QWidget* parent)
    : QWidget(parent), m_notice(waErrorText(this)) {
    setObjectName(QStringLiteral("waWelcomePage"));
    // Parentless at first; the scroll area becomes its owner in setWidget.
    auto* content = new QWidget;
    auto* scrolled = new QVBoxLayout(content);
    scrolled->setContentsMargins(20, 12, 20, 12);
    scrolled->setSpacing(16);
    scrolled->addWidget(new WaArt(QStringLiteral("pos_terminal"), 0, content));
    scrolled->addWidget(welcomeTitle(content));
    scrolled->addWidget(featureRow(content));
    scrolled->addWidget(new PageDots(content), 0, Qt::AlignHCenter);
    scrolled->addStretch(1);

    auto* scroll = plainScrollArea(nullptr, this);
    scroll->setWidget(content);

    // If getStarted is empty, the pill draws itself faded and ignores presses, so no check is
    // needed here.
    auto* start = new WaPillButton(t(QStringLiteral("Get Started")), std::move(getStarted), true, this);
    start->setObjectName(QStringLiteral("waGetStarted"));
    auto* existing = new QPushButton(t(QStringLiteral("Existing shop? Sign in with username")), this);
    existing->setObjectName(QStringLiteral("waSignIn"));
    existing->setFlat(true);
    existing->setCursor(Qt::PointingHandCursor);
    existing->setFont(waSans(600, 14));
    // A widget's own style sheet outranks the application's, which keeps a theme's button fill
    // from showing behind this link.
    existing->setStyleSheet(QStringLiteral("QPushButton { color: #6D28D9; background: transparent; border: none; }"));
    // The lambda owns the callback. Unlike the pill, a plain button has no guard for an empty one,
    // hence the test before the call.
    connect(existing, &QPushButton::clicked, this, [signIn = std::move(signIn)] {
        if (signIn) signIn();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    // With an empty back action the header shows no arrow, as this page offers no way back.
    column->addWidget(new WaBrandHeader({}, this));
    // The only stretching part, so spare height goes to the scroll area and the buttons stay at
    // the bottom.
    column->addWidget(scroll, 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->addWidget(m_notice);
    bottom->addWidget(start);
    bottom->addWidget(existing);
    column->addLayout(bottom);
}

// Uses the error label for the notice, so it appears in the error colour; without a value the line
// is hidden again.
void WaWelcomePage::setNotice(const std::optional<QString>& notice) {
    showWaError(m_notice, notice);
}

}  // namespace morvane
