// The shop's one switch for ringing and speaking new QR orders: the value the program follows,
// stored in the settings box under "qr_order_announce", and mirrored as "1" or "0" into a small
// file for readers that cannot open the settings box, such as the push-message entry. Off until
// someone turns it on.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class QrOrderAnnounce final {
public:
    static constexpr const char* kKey = "qr_order_announce";
    static constexpr const char* kFileName = "qr_order_announce.txt";

    // The box "settings" while it is open, else none; asked at every read and write.
    using SettingsSource = std::function<std::optional<stowbox::Box<stowbox::Value>>()>;
    using ToggleListener = std::function<void(bool on)>;

    // `dataFolder` gives the folder of the mirror file, asked at every write.
    QrOrderAnnounce(SettingsSource settings, std::function<QString()> dataFolder);
    QrOrderAnnounce(const QrOrderAnnounce&) = delete;
    QrOrderAnnounce& operator=(const QrOrderAnnounce&) = delete;

    // The program's switch, over the open database and its folder.
    static QrOrderAnnounce& instance();

    ValueNotifier<bool>& enabled() { return m_enabled; }
    bool isOn() const { return m_enabled.value(); }

    // The stored flag; none when nothing, something other than a flag, or nothing readable is there.
    std::optional<bool> stored() const;
    bool read() const { return stored().value_or(false); }
    // Follows the stored value and rewrites the mirror file from it.
    void load();
    // The value, the setting and the file, then every toggle listener in the order they came.
    // A store or file that fails changes nothing of that: the choice holds for this run.
    void setEnabled(bool on);
    // One listener per `owner`: a second call with the same owner changes nothing.
    void addToggleListener(const void* owner, ToggleListener listener);

    // The file in `dataFolder`: off when it is missing or unreadable, or says exactly "0" once
    // trimmed; on for anything else, an empty file included.
    static bool readFile(const QString& dataFolder);

private:
    void writeFile(bool on) const;

    SettingsSource m_settings;
    std::function<QString()> m_dataFolder;
    ValueNotifier<bool> m_enabled{false};
    std::vector<std::pair<const void*, ToggleListener>> m_toggleListeners;
};

}  // namespace morvane
