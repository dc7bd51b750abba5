/*
 * Turns the audit trail into what the activity log filters, labels and copies. A filter becomes
 * one predicate: activitySince works out a start time from the date key once, and the predicate
 * hands it with the module and the query to the entry's own matches. The label functions look a
 * stored word up in a fixed table and fall back to the word itself, and activityCopyText builds
 * each line from the entry and activityChange. Nothing here keeps state, and the caller supplies
 * the current moment.
 */
#include "features/settings/domain/activity_log_rules.h"

#include <QLocale>
#include <QStringList>

#include <utility>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"

namespace morvane {

namespace {

// 24LL keeps the later products in 64 bits: 30 * kDayMs is 2,592,000,000, more than a signed
// 32-bit integer holds.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// The modules whose badge has a label of its own; the restaurant's "orders" keeps its key.
constexpr std::pair<const char*, const char*> kModuleBadges[] = {
    {"bills", "Bills"},         {"stock", "Stock"},         {"items", "Items"},         {"customers", "Customers"},
    {"suppliers", "Suppliers"}, {"purchases", "Purchases"}, {"expenses", "Expenses"}, {"settings", "Settings"}};

constexpr std::pair<const char*, const char*> kActionLabels[] = {
    {"created", "Created"}, {"updated", "Updated"},           {"voided", "Cancelled"},       {"refunded", "Refund"},
    {"deleted", "Deleted"}, {"collected", "Payment collected"}, {"changed", "Setting changed"}, {"signed_out", "Signed out"}};

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

std::optional<QDateTime> activitySince(const QString& dateKey, std::int64_t nowMs) {
    // startOfDay gives the first moment that exists on the date, which is later than 00:00 where a
    // clock change skips midnight.
    if (dateKey == QLatin1StringView("today"))
        return QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date().startOfDay();
    // A rolling window, not whole calendar dates: at 14:30 it starts at 14:30 seven days earlier.
    if (dateKey == QLatin1StringView("7d")) return QDateTime::fromMSecsSinceEpoch(nowMs - 7 * kDayMs).toLocalTime();
    if (dateKey == QLatin1StringView("30d")) return QDateTime::fromMSecsSinceEpoch(nowMs - 30 * kDayMs).toLocalTime();
    // An unknown key sets no lower bound either, so it acts like "all".
    return std::nullopt;
}

// The predicate holds its own copies, so it may outlive the filter. Its start time stays fixed at
// nowMs, so one kept past midnight still shows the old "today".
std::function<bool(const ActivityEntry&)> activityShows(const ActivityFilter& filter, std::int64_t nowMs) {
    return [since = activitySince(filter.date, nowMs), module = filter.module,
            query = filter.query](const ActivityEntry& entry) { return entry.matches(since, module, query); };
}

QString activityEmptyText(const ActivityFilter& filter) {
    const bool narrowed = !filter.query.isEmpty() || filter.module != QLatin1StringView("all") ||
                          filter.date != QLatin1StringView("all");
    return narrowed ? t(QStringLiteral("No activity matches these filters."))
                    : t(QStringLiteral("Bills, stock changes, refunds, and settings you change from now on show up here."));
}

QString activityModuleLabel(const QString& module) {
    for (const auto& [key, label] : kModuleBadges)
        if (module == QLatin1StringView(key)) return t(QString::fromLatin1(label));
    return module;
}

QString activityActionLabel(const QString& action) {
    for (const auto& [key, label] : kActionLabels)
        if (action == QLatin1StringView(key)) return t(QString::fromLatin1(label));
    return QString(action).replace(u'_', u' ');
}

QString activityChange(const ActivityEntry& entry) {
    // Without this check an entry with no change would read "— → —", and activityCopyText would
    // put that in brackets.
    if (entry.before.isEmpty() && entry.after.isEmpty()) return {};
    return orDash(entry.before) + QStringLiteral(" → ") + orDash(entry.after);
}

QString activityTileTime(const ActivityEntry& entry) {
    return shownDayAndTime(entry.at());
}

QString activityCopyText(const QList<ActivityEntry>& entries) {
    const QLocale english(QLocale::English);
    QStringList lines;
    lines.reserve(entries.size());
    for (const ActivityEntry& entry : entries) {
        // The English locale keeps month names and AM/PM the same whatever language the system
        // uses.
        QString line = english.toString(entry.at(), QStringLiteral("dd MMM yyyy, hh:mm AP")) + QStringLiteral(" · ") +
                       entry.userName + QStringLiteral(" · ") + entry.summary;
        if (const QString change = activityChange(entry); !change.isEmpty())
            line += QStringLiteral(" (") + change + QStringLiteral(")");
        lines.append(line);
    }
    return lines.join(u'\n');
}

}  // namespace morvane
