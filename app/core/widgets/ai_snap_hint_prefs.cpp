/*
 * Keeps one flag for the whole process in a notifier and fills it from the settings box on first
 * need. Dismissing reads the flag first, so a banner that is already closed costs no second write.
 */
#include "core/widgets/ai_snap_hint_prefs.h"

#include <QDebug>

#include <exception>

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

bool loaded = false;

}  // namespace

ValueNotifier<bool>& AiSnapHintPrefs::dismissed() {
    static ValueNotifier<bool> notifier(false);
    return notifier;
}

void AiSnapHintPrefs::ensureLoaded(const stowbox::Box<stowbox::Value>& settings) {
    if (loaded) return;
    try {
        const bool closed = settingBool(settings.get(kKey)).value_or(false);
        // Set only once the read has come through without a throw; a value that is absent counts
        // as read and gives false.
        loaded = true;
        dismissed().setValue(closed);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Could not read the snap hint flag: " << error.what();
    }
}

void AiSnapHintPrefs::dismiss(stowbox::Box<stowbox::Value> settings) {
    ensureLoaded(settings);
    if (dismissed().value()) return;
    dismissed().setValue(true);
    try {
        settings.put(kKey, stowbox::Value(true));
    } catch (const std::exception& error) {
        qDebug().noquote() << "Could not store the snap hint flag: " << error.what();
    }
}

}  // namespace morvane
