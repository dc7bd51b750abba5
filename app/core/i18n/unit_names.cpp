#include "core/i18n/unit_names.h"

#include <QHash>

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString shownUnit(const QString& unit) {
    // Looked up each time, so a change of language shows at once.
    const QString key = unit.trimmed().toLower();
    const QHash<QString, QString> shown = {
        {QStringLiteral("pcs"), t(QStringLiteral("pcs"))},
        {QStringLiteral("kg"), t(QStringLiteral("kg"))},
        {QStringLiteral("g"), t(QStringLiteral("g"))},
        {QStringLiteral("ltr"), t(QStringLiteral("ltr"))},
        {QStringLiteral("ml"), t(QStringLiteral("ml"))},
        {QStringLiteral("m"), t(QStringLiteral("m"))},
        {QStringLiteral("pkt"), t(QStringLiteral("pkt"))},
        {QStringLiteral("box"), t(QStringLiteral("box"))},
        {QStringLiteral("pack"), t(QStringLiteral("pack"))},
        {QStringLiteral("dozen"), t(QStringLiteral("dozen"))},
    };
    return shown.value(key, unit);
}

}  // namespace morvane
