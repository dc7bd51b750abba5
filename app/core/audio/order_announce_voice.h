// The language new orders are spoken in, "en" or "hi", as the shop chose it; stored in the
// settings box under "qr_order_announce_voice", English until loaded and for anything else.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class OrderAnnounceVoice final {
public:
    static constexpr const char* kKey = "qr_order_announce_voice";

    using SettingsSource = std::function<std::optional<stowbox::Box<stowbox::Value>>()>;

    explicit OrderAnnounceVoice(SettingsSource settings);
    OrderAnnounceVoice(const OrderAnnounceVoice&) = delete;
    OrderAnnounceVoice& operator=(const OrderAnnounceVoice&) = delete;

    // The program's choice, over the open database.
    static OrderAnnounceVoice& instance();

    ValueNotifier<QString>& language() { return m_language; }
    bool hindi() const { return m_language.value() == QLatin1String("hi"); }
    // The order sentence as it is spoken in the chosen language.
    QString spoken(const QString& text) const;

    // "hi" when that is stored, else "en".
    QString read() const;
    void load() { m_language.setValue(read()); }
    // "hi" for exactly "hi", else "en"; a store that fails keeps the choice for this run.
    void setLanguage(const QString& code);

private:
    SettingsSource m_settings;
    ValueNotifier<QString> m_language{QStringLiteral("en")};
};

}  // namespace morvane
