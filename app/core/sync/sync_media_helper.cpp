#include "core/sync/sync_media_helper.h"

#include <QByteArray>
#include <QDebug>
#include <QRegularExpression>

#include "core/media/product_image_helper.h"

namespace morvane {

namespace {

bool matchesWhole(const QString& text, const char* pattern) {
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return expression.match(text).hasMatch();
}

}  // namespace

QString SyncMediaHelper::extension(const std::optional<QString>& ext) {
    const QString cleaned = ext.value_or(QString()).remove(QLatin1Char('.')).toLower();
    return matchesWhole(cleaned, "[a-z0-9]{1,10}") ? cleaned : QStringLiteral("jpg");
}

std::optional<QString> SyncMediaHelper::restoreFile(const std::optional<QString>& data,
                                                    const std::optional<QString>& ext, const QString& name,
                                                    PictureFolder folder) {
    if (!data || data->trimmed().isEmpty() || !matchesWhole(name, "[A-Za-z0-9_-]{1,128}"))
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(data->trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    const auto saved =
        ProductImageHelper::saveNamed(decoded.decoded, folder, name + QLatin1Char('.') + extension(ext));
    if (!saved) {
        qWarning().noquote() << saved.error().message;
        return std::nullopt;
    }
    return *saved;
}

}  // namespace morvane
