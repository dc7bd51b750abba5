/*
 * Reports to the parent over standard output and on failures over standard error, and builds a
 * disk whose stop is itself such a report.
 */
#include "tests/support/crash_child.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace morvane::test {

void sayToParent(const std::string& line) {
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

void failChild(const char* child, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", child, qPrintable(why));
    std::fflush(stderr);
    // Skips destructors and exit handlers, so no object still open writes to the files while the
    // child fails.
    std::_Exit(1);
}

std::shared_ptr<CrashDisk> crashChildDisk(const char* stopBefore, const char* unsyncedFile, const char* powerCuts) {
    SyncedLengths unsynced;
    if (unsyncedFile) {
        QFile file(QString::fromLocal8Bit(unsyncedFile));
        if (file.open(QIODevice::ReadOnly)) unsynced = syncedLengthsOf(file.readAll().toStdString());
    }
    auto disk = std::make_shared<CrashDisk>(unsynced, powerCuts ? std::strtoull(powerCuts, nullptr, 10) : 0);
    disk->stopBefore(std::atol(stopBefore), [](const SyncedLengths& synced) {
        sayToParent("stopped\t" + syncedLengthsText(synced));
        // A handled signal makes pause() return, hence the loop; as the callback never returns,
        // the pending change never lands.
        for (;;) ::pause();  // until the parent's SIGKILL
    });
    return disk;
}

}  // namespace morvane::test
