/*
 * Reads a label's page options from JSON, writes them back under the same keys, and fills the date
 * and time tokens of its texts. Reading starts from a default-built object and replaces a value
 * only with one that passes its rule, so a missing or unusable key does not fail the load. The
 * format strings kept here later choose the branch in formatDate and formatTime, which applyTokens
 * calls for its replacements.
 */
#include "core/printer/label/label_page_settings.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace morvane {

using nlohmann::ordered_json;

namespace {

// A format must be listed here to survive fromJson and also needs its branch in formatDate; listed
// alone, it would print in the yyyy-MM-dd form.
const QStringList kDateFormats{"yyyy-MM-dd", "yyyy-MM", "MM-dd", "yyyy/MM/dd", "yyyy/MM", "MM/dd", "dd-MM-yyyy"};
const QStringList kTimeFormats{"HH:mm:ss", "HH:mm", "mm:ss"};

// A whole number however the value was written; none for anything that is not one. Reals are
// held inside the int range before rounding, so a huge value lands on the range rules.
std::optional<int> lenientInteger(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end()) return std::nullopt;
    if (found->is_number()) {
        // The clamp comes before the cast because converting a double outside the int range is
        // undefined; 1e12 becomes 1000000000 here, and the caller's own clamp then narrows it.
        const double held = std::clamp(found->get<double>(), -1.0e9, 1.0e9);
        // Halves round away from zero, so 4.5 gives 5.
        return static_cast<int>(std::round(held));
    }
    if (found->is_string()) {
        bool ok = false;
        // Only whole-number text parses: "7" gives 7, while "7.5" leaves ok false and the caller
        // falls back to its default.
        const qlonglong parsed = QString::fromStdString(found->get<std::string>()).toLongLong(&ok);
        if (ok) return static_cast<int>(std::clamp<qlonglong>(parsed, -1000000000LL, 1000000000LL));
    }
    return std::nullopt;
}

QString formatOr(const ordered_json& json, const char* key, const QStringList& allowed, const QString& fallback) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return fallback;
    const QString text = QString::fromStdString(found->get<std::string>());
    return allowed.contains(text) ? text : fallback;
}

QString two(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

LabelPageSettings LabelPageSettings::fromJson(const ordered_json& json) {
    LabelPageSettings page;
    const int dpi = lenientInteger(json, "dpi").value_or(page.dpi);
    // Anything but exactly 300 becomes 203, so 600 also gives 203 rather than the nearer value.
    page.dpi = dpi == 300 ? 300 : 203;
    page.speedIndex = std::clamp(lenientInteger(json, "speedIndex").value_or(page.speedIndex), 0, 5);
    page.printDensity = std::clamp(lenientInteger(json, "printDensity").value_or(page.printDensity), -1, 15);
    const auto upsideDown = json.find("upsideDown");
    // Unlike the integers this is strict: a 1 or a "true" text counts as false.
    page.upsideDown = upsideDown != json.end() && upsideDown->is_boolean() && upsideDown->get<bool>();
    page.dateFormat = formatOr(json, "dateFormat", kDateFormats, page.dateFormat);
    page.timeFormat = formatOr(json, "timeFormat", kTimeFormats, page.timeFormat);
    return page;
}

ordered_json LabelPageSettings::toJson() const {
    ordered_json json = ordered_json::object();
    json["dpi"] = dpi;
    json["speedIndex"] = speedIndex;
    json["printDensity"] = printDensity;
    json["upsideDown"] = upsideDown;
    json["dateFormat"] = dateFormat.toStdString();
    json["timeFormat"] = timeFormat.toStdString();
    return json;
}

QString LabelPageSettings::applyTokens(const QString& text, const QDateTime& now) const {
    if (!text.contains(QLatin1Char('{'))) return text;
    QString filled = text;
    // The formatted date holds only digits and separators, so it cannot introduce a "{time}" for
    // the next replacement to pick up.
    filled.replace(QStringLiteral("{date}"), formatDate(now.date()));
    filled.replace(QStringLiteral("{time}"), formatTime(now.time()));
    return filled;
}

QString LabelPageSettings::formatDate(const QDate& date) const {
    const QString y = QString::number(date.year());
    const QString m = two(date.month());
    const QString d = two(date.day());
    if (dateFormat == "yyyy-MM") return y + '-' + m;
    if (dateFormat == "MM-dd") return m + '-' + d;
    if (dateFormat == "yyyy/MM/dd") return y + '/' + m + '/' + d;
    if (dateFormat == "yyyy/MM") return y + '/' + m;
    if (dateFormat == "MM/dd") return m + '/' + d;
    if (dateFormat == "dd-MM-yyyy") return d + '-' + m + '-' + y;
    // Also reached by a dateFormat set directly on the struct to something outside kDateFormats.
    return y + '-' + m + '-' + d;
}

QString LabelPageSettings::formatTime(const QTime& time) const {
    const QString h = two(time.hour());
    const QString m = two(time.minute());
    const QString s = two(time.second());
    if (timeFormat == "HH:mm") return h + ':' + m;
    if (timeFormat == "mm:ss") return m + ':' + s;
    return h + ':' + m + ':' + s;
}

}  // namespace morvane
