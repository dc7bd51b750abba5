/*
 * Shows an onboarding picture in one of two ways: at a fixed height, or across the width with the
 * height following its shape. The constructor reads just the picture's size, which the layout
 * methods work from; the picture itself is decoded in each paint.
 */
#include "features/auth/presentation/widgets/wa_art.h"

#include <QImageReader>
#include <QPainter>

namespace morvane {

QString onboardingArtPath(const QString& name) {
    return QStringLiteral(":/assets/onboarding/%1.svg").arg(name);
}

WaArt::WaArt(const QString& name, int height, QWidget* parent)
    : QWidget(parent), m_name(name), m_height(height), m_natural(QImageReader(onboardingArtPath(name)).size()) {
    setObjectName(QStringLiteral("art_") + name);
    if (m_height > 0) setFixedHeight(m_height);
    QSizePolicy policy(QSizePolicy::Preferred, m_height > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(m_height == 0);
    setSizePolicy(policy);
}

QSize WaArt::sizeHint() const {
    if (m_height > 0) {
        // A 400 by 200 picture at height 100 asks for a width of 200. An unreadable one asks for a
        // square, which also avoids dividing by zero.
        const int width = m_natural.isEmpty() ? m_height : m_natural.width() * m_height / m_natural.height();
        return {width, m_height};
    }
    return {320, heightForWidth(320)};
}

int WaArt::heightForWidth(int width) const {
    if (m_height > 0) return m_height;
    // Without a known shape it still reserves space, half as high as wide.
    if (m_natural.isEmpty()) return width / 2;
    return width * m_natural.height() / m_natural.width();
}

void WaArt::paintEvent(QPaintEvent*) {
    if (m_natural.isEmpty()) return;
    // Fitted inside, centred, kept in shape; decoded at the drawn size so it stays sharp.
    QSize drawn = m_natural.scaled(size(), Qt::KeepAspectRatio);
    if (drawn.isEmpty()) return;
    QImageReader reader(onboardingArtPath(m_name));
    const qreal ratio = devicePixelRatioF();
    // On a display with ratio 2, a picture drawn 100 wide is decoded at 200 pixels; setting the
    // ratio on the image below brings it back to 100 when drawn.
    reader.setScaledSize(drawn * ratio);
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0), image);
}

}  // namespace morvane
