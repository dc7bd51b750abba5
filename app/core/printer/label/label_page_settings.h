// Page-wide options of a label: the print resolution, the printed turn, and how the "{date}" and
// "{time}" tokens of its texts are written.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

struct LabelPageSettings {
    int dpi = 203;         // 203 or 300
    int speedIndex = 4;    // 0..5, carried but driving nothing
    int printDensity = 6;  // -1..15, carried but driving nothing
    bool upsideDown = false;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QString timeFormat = QStringLiteral("HH:mm:ss");

    // Integers are read leniently (a real rounded, a text parsed); out-of-range values take the
    // nearest allowed one or the default.
    static LabelPageSettings fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // Every "{date}" and "{time}" filled from `now`; a text without "{" comes back as it is.
    QString applyTokens(const QString& text, const QDateTime& now) const;
    QString formatDate(const QDate& date) const;
    QString formatTime(const QTime& time) const;

    friend bool operator==(const LabelPageSettings&, const LabelPageSettings&) = default;
};

}  // namespace morvane
