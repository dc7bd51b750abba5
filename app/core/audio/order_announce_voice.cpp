/*
 * Keeps the announcement language in memory and in the settings box, which is looked up afresh for
 * each read and write. Loading follows the stored value; choosing a language sets the value in
 * memory and then tries to store it.
 */
#include "core/audio/order_announce_voice.h"

#include <exception>

#include "core/audio/spoken_order_text.h"
#include "core/data/stowbox_database.h"

namespace morvane {

OrderAnnounceVoice::OrderAnnounceVoice(SettingsSource settings) : m_settings(std::move(settings)) {}

OrderAnnounceVoice& OrderAnnounceVoice::instance() {
    // Holds the function that finds the box, not a box, so a database opened after the first call
    // is still found.
    static OrderAnnounceVoice voice(StowboxDatabase::settingsBoxIfOpen);
    return voice;
}

QString OrderAnnounceVoice::spoken(const QString& text) const {
    return spokenOrder(text, hindi());
}

QString OrderAnnounceVoice::read() const {
    try {
        if (const std::optional<stowbox::Box<stowbox::Value>> settings = m_settings()) {
            const std::optional<stowbox::Value> value = settings->get(stowbox::Key(kKey));
            // The type is tested before the value is taken, so a stored value of another kind
            // reads as English.
            if (value && value->is<std::string>() && value->as<std::string>() == "hi") return QStringLiteral("hi");
        }
    } catch (const std::exception&) {
        // Unreadable: English.
    }
    return QStringLiteral("en");
}

void OrderAnnounceVoice::setLanguage(const QString& code) {
    const QString chosen = code == QLatin1String("hi") ? QStringLiteral("hi") : QStringLiteral("en");
    m_language.setValue(chosen);
    try {
        if (std::optional<stowbox::Box<stowbox::Value>> settings = m_settings())
            settings->put(stowbox::Key(kKey), stowbox::Value(chosen.toStdString()));
    } catch (const std::exception&) {
        // The choice still holds for this run.
    }
}

}  // namespace morvane
