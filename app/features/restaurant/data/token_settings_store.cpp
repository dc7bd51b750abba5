/*
 * Keeps the token options and the running sequence in one settings box and hands out tokens from
 * them without a server. Allocation checks the switch, reads the last number and its day, lets
 * TokenSequence work out the next step under the current options, and writes that step back before
 * the text is returned. Options are read from the box at each use, so a change made by setOptions
 * counts from the next token on.
 */
#include "features/restaurant/data/token_settings_store.h"

#include <utility>

#include "core/business/business_profile_settings.h"
#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

TokenSettingsStore::TokenSettingsStore(stowbox::Box<stowbox::Value> settings, const BusinessProfileSettings& profile,
                                       const Clock& clock)
    : m_settings(std::move(settings)), m_profile(profile), m_clock(clock) {}

bool TokenSettingsStore::enabledIn(const BusinessProfileSettings& profile) {
    try {
        return profile.flags().token;
    } catch (...) {
        return false;
    }
}

TokenNumberOptions TokenSettingsStore::optionsIn(const stowbox::Box<stowbox::Value>& settings) {
    try {
        const std::optional<nlohmann::ordered_json> stored = readJsonText(settingText(settings.get(kOptionsKey)));
        // Text that parses to something else, such as [1], falls through to the defaults.
        if (stored && stored->is_object()) return TokenNumberOptions::fromJson(*stored);
    } catch (...) {
    }
    return {};
}

bool TokenSettingsStore::printSeparateSlip() const {
    return enabled() && current().printSeparateSlip;
}

void TokenSettingsStore::setOptions(const TokenNumberOptions& options) {
    m_settings.put(kOptionsKey, storedText(writeJsonText(options.clamped().toJson())));
    // Raised after the write, so that a listener reading current() finds the new options.
    listenable.setValue(listenable.value() + 1);
}

std::optional<QString> TokenSettingsStore::allocateNext(std::optional<QDateTime> now) {
    if (!enabled()) return std::nullopt;
    try {
        // Local time decides the day, so a daily reset falls at local midnight.
        const QDateTime at = now.value_or(QDateTime::fromMSecsSinceEpoch(m_clock.nowMs())).toLocalTime();
        const std::optional<stowbox::Value> storedDay = m_settings.get(kDayKey);
        const std::optional<stowbox::Value> storedLast = m_settings.get(kSequenceKey);
        // A value of another kind than the sequence writes is no sequence to go on from.
        if (storedDay && !storedDay->is<std::string>()) return std::nullopt;
        if (storedLast && !storedLast->is<std::int64_t>()) return std::nullopt;
        const QString lastDay = storedDay ? QString::fromStdString(storedDay->as<std::string>()) : QString();
        const int last = storedLast ? int(storedLast->as<std::int64_t>()) : 0;
        const TokenNumberOptions options = current();
        const TokenStep step = TokenSequence::advance(last, lastDay, options.dailyReset, options.digits,
                                                      options.startNumber, at.toString(QStringLiteral("yyyyMMdd")));
        // Number and day go in together: under a daily reset, a new number beside the old day
        // would look like a day change and start the series again at the next token.
        m_settings.putAll({{stowbox::Key(kSequenceKey), stowbox::Value(step.number)},
                           {stowbox::Key(kDayKey), storedText(step.day)}});
        return TokenSequence::format(step.number, options.digits);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace morvane
