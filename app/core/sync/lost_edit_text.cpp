#include "core/sync/lost_edit_text.h"

#include <QSet>

#include <optional>
#include <string>

#include "core/utils/json_text.h"
#include "core/utils/number_text.h"
#include "core/utils/shown_text.h"

namespace morvane {

namespace {

// The record's name, the value's name and each value as the line shows them: the server sends
// them all, and a toast of five thousand characters tells the user nothing.
constexpr qsizetype kFieldChars = 40;
constexpr qsizetype kValueChars = 60;

// What only the server or this very device decides, or what tells nothing of the record itself.
const QSet<QString> kNotTheUsers = {
    QStringLiteral("id"),          QStringLiteral("updated_at_ms"), QStringLiteral("updatedAtMs"),
    QStringLiteral("created_at_ms"), QStringLiteral("base_version"), QStringLiteral("version"),
    QStringLiteral("stock"),       QStringLiteral("previous_stock"), QStringLiteral("new_stock"),
    QStringLiteral("bill_no"),     QStringLiteral("settlement_summary"), QStringLiteral("imagePath"),
    QStringLiteral("image_cleared"), QStringLiteral("image_b64"),  QStringLiteral("image_ext"),
    QStringLiteral("image_version"), QStringLiteral("image_url"),  QStringLiteral("logoPath"),
    QStringLiteral("qrImagePath"), QStringLiteral("logo_b64"),    QStringLiteral("logo_ext"),
    QStringLiteral("qr_b64"),      QStringLiteral("qr_ext"),      QStringLiteral("logo_cleared"),
    QStringLiteral("qr_cleared"),  QStringLiteral("is_deleted")};

// "footerText" and "gst_inclusive" as "footer text" and "gst inclusive".
QString label(const std::string& key) {
    QString words;
    for (const QChar c : QString::fromStdString(key)) {
        if (c == u'_') {
            words += u' ';
        } else if (c.isUpper() && !words.isEmpty() && !words.endsWith(u' ')) {
            words += u' ';
            words += c.toLower();
        } else {
            words += c;
        }
    }
    return words;
}

QString valueText(const SyncJson& value) {
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("on") : QStringLiteral("off");
    if (value.is_number()) return shortestNumberText(value.get<double>());
    if (value.is_null()) return QStringLiteral("nothing");
    const QString text = jsonValueText(value);
    return text.isEmpty() ? QStringLiteral("nothing") : u'"' + shownText(text, kValueChars) + u'"';
}

struct Difference {
    QString field;
    QString mine;
    QString theirs;
};

// The first value of `mine` that `theirs` holds otherwise; a switch inside a map of switches (the
// shop's modules) is named by its own key.
std::optional<Difference> firstDifference(const SyncJson& mine, const SyncJson& theirs) {
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (kNotTheUsers.contains(QString::fromStdString(it.key()))) continue;
        // A value the kept copy does not carry is not one it replaced.
        const auto other = theirs.find(it.key());
        if (other == theirs.end()) continue;
        const SyncJson& kept = *other;
        if (kept == it.value() || (kept.is_number() && it.value().is_number() && kept.get<double>() == it.value().get<double>()))
            continue;
        if (it.value().is_object() && kept.is_object())
            if (std::optional<Difference> inner = firstDifference(it.value(), kept)) return inner;
        const QString field = shownText(label(it.key()), kFieldChars);
        if (it.value().is_object() || it.value().is_array()) return Difference{field, {}, {}};
        return Difference{field, valueText(it.value()), valueText(kept)};
    }
    return std::nullopt;
}

}  // namespace

QString lostEditText(const QString& name, const SyncJson* mine, const SyncJson& theirs) {
    const QString head = shownText(name, kShownNameChars) + QStringLiteral(": ");
    if (isDeletionMark(theirs)) return head + QStringLiteral("your change was not kept. Another device deleted it.");
    if (mine && isDeletionMark(*mine))
        return head + QStringLiteral("your deletion was not kept. Another device changed it.");
    const std::optional<Difference> difference = mine ? firstDifference(*mine, theirs) : std::nullopt;
    if (!difference) return head + QStringLiteral("your change was not kept. Another device saved its own.");
    if (difference->mine.isEmpty())
        return head + QStringLiteral("your %1 was not kept. Another device saved its own.").arg(difference->field);
    return head + QStringLiteral("your %1 %2 was not kept. Another device saved %3.")
                      .arg(difference->field, difference->mine, difference->theirs);
}

}  // namespace morvane
