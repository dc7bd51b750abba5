// The one process-wide language of the screens, where it is kept, and the text lookup `t`.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <utility>

#include "core/utils/value_notifier.h"

namespace morvane {

// A language of the screens, in the order the language page lists them.
class AppLang final {
public:
    enum Value { en, hi, mr };

    constexpr AppLang(Value value = en) : m_value(value) {}

    // Tolerant of whatever the settings or the server hold: trimmed and lower-cased, "hi",
    // "hindi", "hin" give Hindi; "mr", "marathi", "mar" give Marathi; anything else, a null text
    // included, gives English.
    static AppLang fromCode(const QString& text);

    constexpr Value value() const { return m_value; }
    QString code() const;  // "en", "hi", "mr"
    // The theme picks its font by this, and receipt printing its bitmap fonts.
    constexpr bool usesDevanagari() const { return m_value != en; }

    friend constexpr bool operator==(AppLang, AppLang) = default;

private:
    Value m_value;
};

// The language lives in the box "settings" under "app_language_v1", so the next start opens in
// it; "app_language_user_choice_v1" is true once the user picked one on the language page, and
// while it is, the server's language is ignored unless forced (a sign-in of another owner).
//
// Everything runs on the UI thread. Writes reach the box before the notifier changes, so a
// listener that reads the settings finds the new language already stored. Box write errors
// (stowbox::StowboxError) reach the caller with the language unchanged.
class AppLanguageSettings final {
public:
    AppLanguageSettings() = delete;

    static AppLang current() { return listenable().value(); }
    // English until `hydrate` runs; tells its listeners on every change of language.
    static ValueNotifier<AppLang>& listenable();

    static bool userChose();

    // Reads the stored language; run once at start, after the database is open.
    static void hydrate();
    // The user's choice from the language page.
    static void setLanguage(AppLang lang);
    // A language the server sends: a text, or an object with "app_language" (or, failing that,
    // "language"). Anything else, or an empty text, leaves the language as it is. Never touches
    // the user-choice flag.
    static void applyFromServer(const nlohmann::ordered_json& value, bool force = false);
    static void clearUserChoice();

    // Called after every change of language made by setLanguage or applyFromServer, so texts
    // looked up outside a listener of `listenable` are looked up anew. Empty until the start
    // sets it.
    inline static std::function<void()> onChanged;
};

// The English text in the current language: the dictionary's rendering of exactly this text (no
// trimming, no change of case), else the text itself. Then each parameter, in order, replaces
// every "{name}" in the result; a placeholder without a parameter stays as written.
QString t(const QString& english, const QList<std::pair<QString, QString>>& params = {});

}  // namespace morvane
