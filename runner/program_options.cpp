/*
 * Walks the arguments from left to right and turns them into one action with the text to print for
 * it. The first argument that decides ends the walk, so the order matters: "--verbose --help" is a
 * refusal, "--help --verbose" the help. Everything else is passed over, with its value where one
 * follows. Nothing is printed here; the caller gets the text in the result.
 */
#include "program_options.h"

#include "core/utils/app_version.h"

namespace morvane {

namespace {

// The toolkit's own options that take a value in the next argument, and those that take none.
const QStringList kToolkitOptionsWithValue = {
    QStringLiteral("-platform"),   QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
    QStringLiteral("-plugin"),     QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
    QStringLiteral("-qwindowtitle"), QStringLiteral("-style"),            QStringLiteral("-stylesheet"),
    QStringLiteral("-session"),    QStringLiteral("-display"),            QStringLiteral("-geometry"),
    QStringLiteral("-name"),       QStringLiteral("-title"),
};
const QStringList kToolkitFlags = {
    QStringLiteral("-reverse"), QStringLiteral("-widgetcount"), QStringLiteral("-nograb"),
    QStringLiteral("-dograb"),  QStringLiteral("-sync"),
};

QString helpText() {
    return QStringLiteral(
        "Usage: MorvanePOS [--profile NAME]\n"
        "The counter of Morvane POS: billing, stock, customers and reports of one shop.\n"
        "\n"
        "Options:\n"
        "  --profile NAME  a second counter on this computer, with a window, data folder\n"
        "                  and secure-store names of its own (1 to 32 letters, digits, - and _)\n"
        "  -h, --help      show this help and exit\n"
        "  --version       show the version and exit\n"
        "\n"
        "The shop's data is kept in $XDG_DATA_HOME/MorvanePOS (~/.local/share/MorvanePOS),\n"
        "the program's log in $XDG_STATE_HOME/MorvanePOS (~/.local/state/MorvanePOS).\n");
}

QString versionText() {
    const PackageInfo info = AppVersion::buildInfo();
    return QStringLiteral("Morvane POS %1 (build %2)\n").arg(info.version, info.buildNumber);
}

ProgramOptions refused(const QString& why) {
    return {ProgramOptions::Action::refuse,
            QStringLiteral("MorvanePOS: %1\nTry 'MorvanePOS --help' for the options it knows.\n").arg(why)};
}

}  // namespace

ProgramOptions ProgramOptions::read(const QStringList& arguments) {
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return {Action::showHelp, helpText()};
        if (argument == QLatin1String("--version")) return {Action::showVersion, versionText()};
        // The profile's own reading decides what its value is worth; a bad name opens the shop
        // without a profile rather than refusing to start.
        if (argument == QLatin1String("--profile") || argument == QLatin1String("kds") ||
            kToolkitOptionsWithValue.contains(argument)) {
            // The value is stepped over unread, so in "--profile --help" the second word is not
            // taken for the help option. With the option last, the index passes the end and the
            // loop stops.
            ++at;
            continue;
        }
        // The joined forms, as "--profile=front", hold their value in the same argument, so the
        // next one is still read for itself.
        if (argument.startsWith(QLatin1String("--profile")) || kToolkitFlags.contains(argument)) continue;
        // A lone "-" has size 1 and passes as a stray word.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return refused(QStringLiteral("unknown option '%1'").arg(argument));
    }
    // The defaults: a start, with no text.
    return {};
}

}  // namespace morvane
