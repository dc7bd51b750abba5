/*
 * Holds the announce switch in memory and copies each change to the settings box and to a small
 * text file. Loading goes from the box to memory to the file; switching goes from memory to the
 * box, the file and then the listeners. The box and the folder are looked up each time, so either
 * may be absent at one call and present at the next.
 */
#include "core/audio/qr_order_announce.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <exception>

#include "core/data/stowbox_database.h"

namespace morvane {

QrOrderAnnounce::QrOrderAnnounce(SettingsSource settings, std::function<QString()> dataFolder)
    : m_settings(std::move(settings)), m_dataFolder(std::move(dataFolder)) {}

QrOrderAnnounce& QrOrderAnnounce::instance() {
    static QrOrderAnnounce announce(StowboxDatabase::settingsBoxIfOpen, [] { return StowboxDatabase::folder(); });
    return announce;
}

std::optional<bool> QrOrderAnnounce::stored() const {
    try {
        const std::optional<stowbox::Box<stowbox::Value>> settings = m_settings();
        if (!settings) return std::nullopt;
        const std::optional<stowbox::Value> value = settings->get(stowbox::Key(kKey));
        // Only a real flag counts: a stored string "true" gives none, which read turns into off.
        if (value && value->is<bool>()) return value->as<bool>();
    } catch (const std::exception&) {
        // Unreadable: as if never stored.
    }
    return std::nullopt;
}

void QrOrderAnnounce::load() {
    m_enabled.setValue(read());
    // Written even when nothing was stored, so the file then says "0". Toggle listeners are not
    // told of a load.
    writeFile(m_enabled.value());
}

void QrOrderAnnounce::setEnabled(bool on) {
    m_enabled.setValue(on);
    try {
        if (std::optional<stowbox::Box<stowbox::Value>> settings = m_settings())
            settings->put(stowbox::Key(kKey), stowbox::Value(on));
    } catch (const std::exception&) {
        // The choice still holds for this run.
    }
    writeFile(on);
    // Iterates over a copy, so a listener may add another during the call without upsetting the
    // loop; the new one first hears the next change.
    const auto listeners = m_toggleListeners;
    for (const auto& [owner, listener] : listeners) listener(on);
}

void QrOrderAnnounce::addToggleListener(const void* owner, ToggleListener listener) {
    if (std::ranges::any_of(m_toggleListeners, [owner](const auto& entry) { return entry.first == owner; })) return;
    m_toggleListeners.emplace_back(owner, std::move(listener));
}

void QrOrderAnnounce::writeFile(bool on) const {
    const QString folder = m_dataFolder ? m_dataFolder() : QString();
    if (folder.isEmpty()) return;
    // QSaveFile replaces the target only at commit, so a reader finds the old text or the new one,
    // never a half-written file.
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(on ? "1" : "0");
    file.commit();
}

bool QrOrderAnnounce::readFile(const QString& dataFolder) {
    QFile file(QDir(dataFolder).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only a trimmed "0" means off, so a file that exists but is empty reads as on.
    return QString::fromUtf8(file.readAll()).trimmed() != QLatin1String("0");
}

}  // namespace morvane
