/*
 * Paints the brand logo over a purple gradient, with an optional back button in a column to its
 * left. Whether the button exists decides logoLeft(), and both the height asked for and the logo's
 * rectangle are worked out from that, so the two stay in step.
 */
#include "features/auth/presentation/widgets/wa_brand_header.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_icon.h"
#include "features/auth/presentation/widgets/wa_art.h"
#include "features/auth/presentation/widgets/wa_style.h"

namespace morvane {

namespace {
constexpr int kBackColumn = 48;
}  // namespace

WaBrandHeader::WaBrandHeader(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without a callback there is no button and no column for it, and the logo takes the full
    // width.
    if (!onBack) return;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("waBack"));
    m_back->setAccessibleName(t(QStringLiteral("Back")));
    m_back->setIcon(appIcon(AppIconKind::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QObject::connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
}

int WaBrandHeader::logoLeft() const {
    return m_back ? kBackColumn : 0;
}

// With a back button, a width of 480 leaves 432 for the logo and gives a height of 143; without
// one the height is 159.
int WaBrandHeader::heightForWidth(int width) const {
    // The logo's own shape: 1024 by 341.
    return (width - logoLeft()) * 341 / 1024;
}

void WaBrandHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button fills its whole column, so a tap anywhere left of the logo goes back.
    if (m_back) m_back->setGeometry(0, 0, kBackColumn, height());
}

void WaBrandHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient purple(0, 0, width(), height());
    purple.setColorAt(0, QColor::fromRgba(WaColors::kDeepPurple));
    purple.setColorAt(1, QColor::fromRgba(WaColors::kViolet));
    painter.fillRect(rect(), purple);
    const QRect logo(logoLeft(), 0, width() - logoLeft(), height());
    QImageReader reader(onboardingArtPath(QStringLiteral("brand_logo")));
    // Scaled to exactly this rectangle without keeping proportions, so the logo looks right only
    // when the header has the height that heightForWidth() gives.
    reader.setScaledSize(logo.size() * devicePixelRatioF());
    QImage image = reader.read();
    image.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(logo.topLeft(), image);
}

}  // namespace morvane
