// What the command line asks of the program before anything else runs: the help, the version, or
// a start; and an option the program does not know, which is refused before any window, display
// or data folder is touched.
#pragma once

#include <QString>
#include <QStringList>

namespace morvane {

struct ProgramOptions {
    enum class Action { start, showHelp, showVersion, refuse };

    Action action = Action::start;
    QString text;  // what to print: the help, the version, or why the command line was refused

    // `arguments` are those after the program's name. Known: "--profile NAME", "kds PORT" (a
    // display launch), "-h"/"--help", "--version" and the toolkit's own options with their values
    // ("-platform offscreen", "-session ID" when the desktop restores a session). A word that is no
    // option is left to the start, as a stray shortcut's is; any other option is refused.
    static ProgramOptions read(const QStringList& arguments);

    // The exit status for an action that ends the program at once: 0, or 2 for a refusal.
    int exitStatus() const { return action == Action::refuse ? 2 : 0; }
};

}  // namespace morvane
