// The shop's token numbers: their options in "token_number_settings_v1" and the running sequence
// in "token_seq_v1" and "token_seq_date_v1" of the box "settings". On while the business profile's
// token switch is on.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/utils/value_notifier.h"
#include "features/restaurant/domain/token_sequence.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;

class TokenSettingsStore final {
public:
    static constexpr const char* kOptionsKey = "token_number_settings_v1";
    static constexpr const char* kSequenceKey = "token_seq_v1";
    static constexpr const char* kDayKey = "token_seq_date_v1";

    // `settings` is the box "settings"; `profile` and `clock` outlive the store.
    TokenSettingsStore(stowbox::Box<stowbox::Value> settings, const BusinessProfileSettings& profile, const Clock& clock);
    TokenSettingsStore(const TokenSettingsStore&) = delete;
    TokenSettingsStore& operator=(const TokenSettingsStore&) = delete;

    bool enabled() const { return enabledIn(m_profile); }
    // The stored options, or the defaults for anything missing or unreadable.
    TokenNumberOptions current() const { return optionsIn(m_settings); }
    static TokenNumberOptions optionsIn(const stowbox::Box<stowbox::Value>& settings);
    // The token switch of the business flags; off when they cannot be read.
    static bool enabledIn(const BusinessProfileSettings& profile);
    bool printSeparateSlip() const;
    // Clamped, stored, then `listenable` rises by one; the running sequence is left alone.
    void setOptions(const TokenNumberOptions& options);
    // The next token text (local day of `now`, by default the clock's); none while tokens are off
    // or the stored sequence cannot be read.
    std::optional<QString> allocateNext(std::optional<QDateTime> now = std::nullopt);

    ValueNotifier<int> listenable{0};

private:
    stowbox::Box<stowbox::Value> m_settings;
    const BusinessProfileSettings& m_profile;
    const Clock& m_clock;
};

}  // namespace morvane
