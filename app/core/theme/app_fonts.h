// The app's three typefaces: which files they come from, loading them once, and which one a
// language reads in.
#pragma once

#include <QString>
#include <QStringList>

#include "core/i18n/app_language_settings.h"

namespace morvane {

enum class AppTypeface {
    ibmPlexSans,         // English screens
    notoSansDevanagari,  // Hindi and Marathi screens
    plusJakartaSans,     // the WhatsApp entry pages
};

// Where the font files are. The web fonts come from their npm packages, installed by the setup
// script under one prefix; Noto Sans Devanagari is Debian's.
struct AppFontFolders {
    QString webFontPrefix;  // holds node_modules/@ibm/plex-sans and node_modules/@fontsource/...
    QString notoFolder;

    // The installed places, unless MORVANE_FONT_DIR or MORVANE_NOTO_FONT_DIR name others.
    static AppFontFolders fromEnvironment();
};

struct AppFontLoadReport {
    QStringList loaded;   // files the font database took
    QStringList missing;  // files absent or unreadable as fonts
};

class AppFonts final {
public:
    AppFonts() = delete;

    static QString family(AppTypeface typeface);  // "IBM Plex Sans", ...
    // The typeface of the screens in a language.
    static AppTypeface forLanguage(AppLang lang) {
        return lang.usesDevanagari() ? AppTypeface::notoSansDevanagari : AppTypeface::ibmPlexSans;
    }

    // Adds every file of the three typefaces to the application's font database and logs one
    // warning naming the files it could not add; text in their typeface then falls back to the
    // system font. Needs the application.
    static AppFontLoadReport load(const AppFontFolders& folders);
    // The process's one load, from AppFontFolders::fromEnvironment; later calls do nothing.
    static void ensureLoaded();
};

}  // namespace morvane
