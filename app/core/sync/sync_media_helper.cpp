/*
 * Pictures pass through here in both directions as base64 text. On the way out, encodeFile reads a
 * file, shrinks it to the first ladder step, lets a worker thread run compressImageBytes, and
 * drops a result above the send limit. On the way in, restoreFile decodes the text strictly and
 * builds the file name from safeFileName and extension before it saves. The methods are static and
 * share nothing but the constant ladder, so calls need no order among themselves.
 */
#include "core/sync/sync_media_helper.h"

#include <QBuffer>
#include <QDebug>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <qcoro/qcorofuture.h>

#include <array>
#include <utility>

#include "core/media/bitmap_downsample.h"
#include "core/media/local_file_image.h"
#include "core/media/product_image_helper.h"
#include "core/utils/stable_hash.h"
#include "core/utils/worker_thread.h"

namespace morvane {

namespace {

// `side` bounds both width and height; the proportions decide which of the two reaches it.
struct LadderStep {
    int side;
    int quality;
};
// Largest first, because the loop stops at the first step that fits. encodeFile also uses entry 0
// for its downsample, so a change there affects both.
constexpr std::array<LadderStep, 4> kLadder{{{768, 70}, {512, 62}, {384, 55}, {256, 50}}};

// Anchoring makes the pattern cover the whole text; unanchored, "a/b" would pass on its "a" alone.
bool matchesWhole(const QString& text, const char* pattern) {
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return expression.match(text).hasMatch();
}

// When the encoder writes nothing the array stays empty, which compressImageBytes takes as a
// failure.
QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

}  // namespace

QString SyncMediaHelper::extension(const std::optional<QString>& ext) {
    // Dots go before the check: "j.p.e.g" becomes "jpeg", while "../../x" becomes "//x" and falls
    // back to "jpg".
    const QString cleaned = ext.value_or(QString()).remove(QLatin1Char('.')).toLower();
    return matchesWhole(cleaned, "[a-z0-9]{1,10}") ? cleaned : QStringLiteral("jpg");
}

QString SyncMediaHelper::safeFileName(const QString& name) {
    if (matchesWhole(name, "[A-Za-z0-9_-]{1,64}")) return name;
    return QStringLiteral("h%1").arg(stableHash(name), 16, 16, QLatin1Char('0'));
}

std::optional<QString> SyncMediaHelper::restoreFile(const std::optional<QString>& data,
                                                    const std::optional<QString>& ext, const QString& name,
                                                    PictureFolder folder) {
    if (!data || data->trimmed().isEmpty()) return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(data->trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    const auto saved = ProductImageHelper::saveNamed(decoded.decoded, folder,
                                                     safeFileName(name) + QLatin1Char('.') + extension(ext));
    if (!saved) {
        qWarning().noquote() << saved.error().message;
        return std::nullopt;
    }
    return *saved;
}

bool SyncMediaHelper::localImageOk(const std::optional<QString>& path) {
    return path && !path->trimmed().isEmpty() && localImageReady(*path);
}

QByteArray SyncMediaHelper::compressImageBytes(const QByteArray& bytes) {
    const QImage decoded = QImage::fromData(bytes);
    if (decoded.isNull()) return bytes;
    QImage opaque(decoded.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);  // JPEG has no alpha: transparent parts would turn black
    {
        // The inner scope ends the painter before the image is read by the ladder.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, decoded);
    }
    QByteArray encoded;
    for (const LadderStep& step : kLadder) {
        // 2000 x 1500 becomes 768 x 576 at the first step; a picture already within the side is
        // not enlarged.
        const QImage scaled = opaque.width() > step.side || opaque.height() > step.side
                                  ? opaque.scaled(step.side, step.side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : opaque;
        encoded = jpegOf(scaled, step.quality);
        if (encoded.isEmpty()) return bytes;
        if (encoded.size() <= kTargetBytes) return encoded;
    }
    return encoded;
}

QCoro::Task<std::optional<EncodedPicture>> SyncMediaHelper::encodeFile(std::optional<QString> path) {
    if (!path || path->trimmed().isEmpty()) co_return std::nullopt;
    const std::optional<QByteArray> read = ProductImageHelper::readBytes(*path);
    if (!read || read->isEmpty()) co_return std::nullopt;
    QByteArray bytes = downsampleToJpeg(*read, kLadder[0].side, kLadder[0].quality).value_or(*read);
    // The lambda holds its own copy, since `bytes` is assigned again when the worker is done.
    QFuture<QByteArray> worker = runOnWorker([bytes] { return compressImageBytes(bytes); });
    bytes = co_await worker;
    // The last ladder try, or bytes that never decoded, can still exceed the limit.
    if (bytes.isEmpty() || bytes.size() > kSendLimit) co_return std::nullopt;
    co_return EncodedPicture{.data = QString::fromLatin1(bytes.toBase64()), .ext = QStringLiteral("jpg")};
}

}  // namespace morvane
