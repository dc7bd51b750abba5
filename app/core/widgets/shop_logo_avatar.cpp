// The logo square with its initials fallback.
#include "core/widgets/shop_logo_avatar.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "core/media/local_file_image.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {
namespace {

constexpr double kRadius = 8.8;
constexpr double kLogoInset = 3;
constexpr int kLogoDecode = 100;  // device px, sharp at up to twice the drawn size

// A whole character, so that one outside the basic plane is not cut in half.
QString firstCharacter(const QString& word) {
    // A character outside the basic plane takes two UTF-16 units, hence the 2. front() needs a
    // word that is not empty, which initialsFor ensures by skipping empty parts.
    return word.left(word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1);
}

}  // namespace

// Words are parted by runs of any white space, so "  ganesh general\tstores " gives "GG" and the
// third word is left out. Digits and signs count like letters: "7 Hills" gives "7H". "S" is
// returned only when no word is left at all.
QString ShopLogoAvatar::initialsFor(const QString& shopName) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    const QStringList words = shopName.trimmed().split(kBlanks, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) initials += firstCharacter(words[i]).toUpper();
    return initials.isEmpty() ? QStringLiteral("S") : initials;
}

ShopLogoAvatar::ShopLogoAvatar(const QString& logoPath, const QString& shopName, QWidget* parent)
    : QWidget(parent), m_initials(initialsFor(shopName)) {
    setObjectName(QStringLiteral("shopLogoAvatar"));
    setFixedSize(kSide, kSide);
    // A blank path is not tried. When the file cannot be read m_logo stays empty too, and
    // paintEvent falls back to the initials.
    if (!logoPath.trimmed().isEmpty()) m_logo = localFileImage(logoPath, {kLogoDecode, kLogoDecode});

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // 255 * 0.06 = 15.3, so the alpha is 15.
    shadow->setColor(QColor(0, 0, 0, qRound(255 * 0.06)));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(8);
    setGraphicsEffect(shadow);
}

void ShopLogoAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Half a pixel inwards, the 1 px border drawn along this outline covers whole pixels and is
    // not cut at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);

    // The clip rounds the corners of the logo or the fill. It has to be lifted again before the
    // border is drawn, or the outer half of that line would be cut away.
    painter.save();
    painter.setClipPath(outline);
    if (m_logo) {
        painter.fillPath(outline, Qt::white);
        // Contain: the whole logo, centred in what the inset leaves.
        const QRectF room = QRectF(rect()).adjusted(kLogoInset, kLogoInset, -kLogoInset, -kLogoInset);
        // The room is 40 - 2 * 3 = 34 px square, so a logo of 400 by 100 is drawn 34 by 8.5 and
        // white shows above and below it.
        QRectF target(QPointF(), QSizeF(m_logo->size()).scaled(room.size(), Qt::KeepAspectRatio));
        target.moveCenter(room.center());
        painter.drawImage(target, *m_logo);
    } else {
        painter.fillPath(outline, AppPalette::primary());
        QFont initials = font();
        // A size in pixels keeps the letters in proportion to the fixed square, whatever the size
        // of the inherited font.
        initials.setPixelSize(15);
        initials.setWeight(QFont::Bold);
        initials.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        painter.setFont(initials);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }
    painter.restore();

    painter.setPen(QPen(AppFixedColors::color(AppFixedColors::kBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

}  // namespace morvane
