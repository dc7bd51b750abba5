/*
 * Finds the font files, registers them with Qt and sets up the emoji fallback. The folders are
 * settled first, from environment variables, the installed data folder or built-in defaults; load
 * then builds the file list from them and reports which files were taken. ensureLoaded runs this
 * path once per process and needs the application object, since the folder search starts at the
 * executable's directory.
 */
#include "core/theme/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtDebug>

#include "core/utils/installed_data_folder.h"

namespace morvane {
namespace {

constexpr const char* kDefaultWebFontPrefix = "/usr/local/share/morvane-fonts";
constexpr const char* kDefaultNotoFolder = "/usr/share/fonts/truetype/noto";

// A variable that is set but empty counts as unset, so it gives the fallback too.
QString folderFromEnvironment(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The package's fonts folder holds the files of both web fonts side by side (cmake/packaging.cmake
// installs the same list fontFiles reads).
QString installedFontFolder(const QString& programFolder) {
    const QString data = installedDataFolder(programFolder);
    // An empty result here or below means "not installed", which lets forProgramIn go on to the
    // npm prefix.
    if (data.isEmpty()) return {};
    const QDir fonts(data + QStringLiteral("/fonts"));
    return fonts.exists() ? fonts.path() : QString();
}

// The weights the screens use; Plex has no 800, so bold stands in for it.
QStringList fontFiles(const AppFontFolders& folders) {
    // Gives twelve full paths: four Plex, five Jakarta, two Devanagari and the emoji font. Nothing
    // is checked here; an absent file shows up when load tries to add it.
    QStringList files;
    const QDir plex(folders.plexFolder);
    for (const char* style : {"Regular", "Medium", "SemiBold", "Bold"}) {
        files << plex.filePath(QStringLiteral("IBMPlexSans-%1.woff2").arg(QLatin1String(style)));
    }
    const QDir jakarta(folders.jakartaFolder);
    for (int weight : {400, 500, 600, 700, 800}) {
        files << jakarta.filePath(QStringLiteral("plus-jakarta-sans-latin-%1-normal.woff2").arg(weight));
    }
    const QDir noto(folders.notoFolder);
    for (const char* style : {"Regular", "Bold"}) {
        files << noto.filePath(QStringLiteral("NotoSansDevanagari-%1.ttf").arg(QLatin1String(style)));
    }
    files << noto.filePath(QStringLiteral("NotoColorEmoji.ttf"));
    return files;
}

// A substitute is where Qt looks first for a glyph its family lacks, before the system's own
// choice, which draws flags as boxes and many symbols in black and white.
void fallBackToEmoji() {
    QStringList families = {AppFonts::family(AppTypeface::ibmPlexSans),
                            AppFonts::family(AppTypeface::notoSansDevanagari),
                            AppFonts::family(AppTypeface::plusJakartaSans)};
    // The default family is read at the time of the call, so a default font set later with another
    // family does not get the fallback from this call.
    if (QGuiApplication::instance()) families << QGuiApplication::font().family();
    for (const QString& family : families) {
        if (!QFont::substitutes(family).contains(AppFonts::kEmojiFamily))
            QFont::insertSubstitution(family, AppFonts::kEmojiFamily);
    }
}

}  // namespace

AppFontFolders AppFontFolders::fromNpmPrefix(const QString& prefix, const QString& notoFolder) {
    return {prefix + QStringLiteral("/node_modules/@ibm/plex-sans/fonts/complete/woff2"),
            prefix + QStringLiteral("/node_modules/@fontsource/plus-jakarta-sans/files"), notoFolder};
}

AppFontFolders AppFontFolders::forProgramIn(const QString& programFolder) {
    const QString noto = folderFromEnvironment("MORVANE_NOTO_FONT_DIR", kDefaultNotoFolder);
    const QString installed = installedFontFolder(programFolder);
    // Both web fonts share the installed folder, so it is returned twice. With MORVANE_FONT_DIR
    // set to /srv/fonts this is skipped even for an installed program, and the paths start at
    // /srv/fonts/node_modules.
    if (qEnvironmentVariableIsEmpty("MORVANE_FONT_DIR") && !installed.isEmpty()) return {installed, installed, noto};
    return fromNpmPrefix(folderFromEnvironment("MORVANE_FONT_DIR", kDefaultWebFontPrefix), noto);
}

AppFontFolders AppFontFolders::fromEnvironment() {
    return forProgramIn(QCoreApplication::applicationDirPath());
}

QString AppFonts::family(AppTypeface typeface) {
    // Without a default case the compiler can warn when a typeface is added but not handled. Plex
    // leaves the switch for the final return, which also covers a value outside the enum.
    switch (typeface) {
        case AppTypeface::notoSansDevanagari:
            return QStringLiteral("Noto Sans Devanagari");
        case AppTypeface::plusJakartaSans:
            return QStringLiteral("Plus Jakarta Sans");
        case AppTypeface::ibmPlexSans:
            break;
    }
    return QStringLiteral("IBM Plex Sans");
}

QFont AppFonts::scaled(QFont font, double factor) {
    // The font is a copy, so the caller's stays as it was. Pixel sizes are whole numbers, hence
    // the rounding: 13 px grown by 1.15 is 14.95 and becomes 15.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}

AppFontLoadReport AppFonts::load(const AppFontFolders& folders) {
    AppFontLoadReport report;
    // addApplicationFont returns -1 for a file it cannot load, and the conditional picks the list
    // that receives the path. One bad file does not stop the rest.
    for (const QString& file : fontFiles(folders)) {
        (QFontDatabase::addApplicationFont(file) >= 0 ? report.loaded : report.missing) << file;
    }
    fallBackToEmoji();
    if (!report.missing.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "Font files missing, their text falls back to the system font: %1")
                                    .arg(report.missing.join(QStringLiteral(", ")));
    }
    return report;
}

void AppFonts::ensureLoaded() {
    // The initialiser of a function-local static runs once, even if threads arrive together. The
    // report is dropped here, so the warning logged by load is the only trace of a missing file,
    // and a later call does not retry it.
    static const bool kLoaded = [] {
        load(AppFontFolders::fromEnvironment());
        return true;
    }();
    (void)kLoaded;
}

}  // namespace morvane
