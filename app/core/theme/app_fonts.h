// The app's three typefaces: which files they come from, loading them once, and which one a
// language reads in.
#pragma once

#include <QFont>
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
// script under one prefix; Noto Sans Devanagari and Noto Color Emoji are Debian's.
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

    // Where every text of the app finds the glyphs of flags, the business types' icons and any
    // emoji typed into a name.
    static inline const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

    static QString family(AppTypeface typeface);  // "IBM Plex Sans", ...
    // `font` grown by `factor`, whether its size is set in points or, as the theme sets it, in
    // pixels (its point size then reads -1, and growing that gives no font at all).
    static QFont scaled(QFont font, double factor);

    // The typeface of the screens in a language.
    static AppTypeface forLanguage(AppLang lang) {
        return lang.usesDevanagari() ? AppTypeface::notoSansDevanagari : AppTypeface::ibmPlexSans;
    }

    // Adds every file of the three typefaces and the emoji font to the application's font
    // database, makes the emoji font the first fallback of the three and of the system's default
    // family, and logs one warning naming the files it could not add; text in their typeface then
    // falls back to the system font. Needs the application.
    static AppFontLoadReport load(const AppFontFolders& folders);
    // The process's one load, from AppFontFolders::fromEnvironment; later calls do nothing.
    static void ensureLoaded();
};

}  // namespace morvane
