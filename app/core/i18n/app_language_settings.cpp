// The language setting, its two sources (the user and the server), and the text lookup.
#include "core/i18n/app_language_settings.h"

#include <QStringList>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/data/stowbox_database.h"
#include "core/i18n/app_dictionaries.h"
#include "core/sync/setting_reads.h"
#include "core/utils/json_text.h"

namespace morvane {

using stowbox::Value;

namespace {

// The code is saved under one key by both sources; the second key records that the user picked it,
// which only setLanguage writes.
constexpr const char* kLanguageKey = "app_language_v1";
constexpr const char* kUserChoiceKey = "app_language_user_choice_v1";

// Checked beside current(), because the notifier can show English while the box holds no code yet.
bool storedCodeIs(AppLang lang) {
    return StowboxDatabase::settingsBox().get(kLanguageKey) == Value(lang.code().toStdString());
}

void storeCode(AppLang lang) {
    StowboxDatabase::settingsBox().put(kLanguageKey, lang.code().toStdString());
}

// The listeners hear of the change first; onChanged then redraws what they do not cover.
void publish(AppLang lang) {
    AppLanguageSettings::listenable().setValue(lang);
    if (AppLanguageSettings::onChanged) AppLanguageSettings::onChanged();
}

// The language text in a server value, or none when it carries nothing to apply.
std::optional<QString> serverLanguageText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (!value.is_object()) return std::nullopt;
    // "app_language" wins over "language"; a null entry falls through to the next key, but a blank
    // one ends the search.
    for (const char* key : {"app_language", "language"}) {
        const auto entry = value.find(key);
        if (entry != value.end() && !entry->is_null()) return jsonValueText(*entry);
    }
    return std::nullopt;
}

}  // namespace

// Case and outer spaces don't matter: " Hindi " becomes "hindi" and gives hi. Empty or unknown
// text gives English, not an error.
AppLang AppLang::fromCode(const QString& text) {
    const QString code = text.trimmed().toLower();
    if (code == u"hi" || code == u"hindi" || code == u"hin") return hi;
    if (code == u"mr" || code == u"marathi" || code == u"mar") return mr;
    return en;
}

QString AppLang::code() const {
    switch (m_value) {
        case hi:
            return QStringLiteral("hi");
        case mr:
            return QStringLiteral("mr");
        case en:
            break;
    }
    return QStringLiteral("en");
}

ValueNotifier<AppLang>& AppLanguageSettings::listenable() {
    // Made on the first call and English until hydrate or a change sets it.
    static ValueNotifier<AppLang> notifier(AppLang::en);
    return notifier;
}

bool AppLanguageSettings::userChose() {
    return settingBool(StowboxDatabase::settingsBox().get(kUserChoiceKey)).value_or(false);
}

void AppLanguageSettings::hydrate() {
    // Sets the notifier alone: nothing is written back and onChanged isn't called.
    listenable().setValue(AppLang::fromCode(settingText(StowboxDatabase::settingsBox().get(kLanguageKey))));
}

void AppLanguageSettings::setLanguage(AppLang lang) {
    // Picking the language already shown must still record the choice, or a later server value
    // could replace it.
    if (lang == current() && storedCodeIs(lang) && userChose()) return;
    storeCode(lang);
    StowboxDatabase::settingsBox().put(kUserChoiceKey, true);
    publish(lang);
}

void AppLanguageSettings::applyFromServer(const nlohmann::ordered_json& value, bool force) {
    // A forced value overrides the user's choice but leaves its flag set, so later unforced values
    // are still ignored.
    if (!force && userChose()) return;
    const std::optional<QString> text = serverLanguageText(value);
    // Blank text must stop here, since fromCode would turn it into English.
    if (!text || text->trimmed().isEmpty()) return;
    const AppLang lang = AppLang::fromCode(*text);
    if (lang == current() && storedCodeIs(lang)) return;
    storeCode(lang);
    publish(lang);
}

void AppLanguageSettings::clearUserChoice() {
    // The language stays as it is until the next applyFromServer.
    StowboxDatabase::settingsBox().deleteKey(kUserChoiceKey);
}

QString t(const QString& english, const QList<std::pair<QString, QString>>& params) {
    const QHash<QString, QString>& dictionary = AppDictionaries::of(AppLanguageSettings::current());
    // A text without a rendering shows in English.
    QString text = dictionary.value(english, english);
    for (const auto& [name, replacement] : params) {
        // With {"count", "3"}, "{count} items" becomes "3 items". Pairs apply in order, so a
        // replacement holding a later pair's placeholder gets filled too.
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), replacement);
    }
    return text;
}

}  // namespace morvane
