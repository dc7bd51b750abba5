// What the program-level crash children share: no window of their own, the lines they tell their
// parent, their end on a failure, and the crash disk they run on.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "core/window/window_channel.h"
#include "tests/support/crash_disk.h"

namespace morvane::test {

// A window channel with no window to make full screen.
class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

// One line to the parent, flushed at once: the child may be killed right after.
void sayToParent(const std::string& line);

// Ends the child, `child` naming it on its error stream before `why`.
[[noreturn]] void failChild(const char* child, const QString& why);

// The disk a child runs on: it starts from the lengths an earlier process left unsynced (read from
// `unsyncedFile`, none when null or unreadable), after `powerCuts` power cuts of its files (none
// when null), and, just before its change `stopBefore` (0 for none), tells the parent "stopped"
// with the synced lengths and waits for the parent's SIGKILL.
std::shared_ptr<CrashDisk> crashChildDisk(const char* stopBefore, const char* unsyncedFile, const char* powerCuts);

}  // namespace morvane::test
