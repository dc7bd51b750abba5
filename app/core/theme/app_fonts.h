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
// script under one prefix, or from the fonts folder of the installed program's data, where the
// package puts the files the screens use; Noto Sans Devanagari and Noto Color Emoji are Debian's.
struct AppFontFolders {
    QString plexFolder;     // IBMPlexSans-<style>.woff2
    QString jakartaFolder;  // plus-jakarta-sans-latin-<weight>-normal.woff2
    QString notoFolder;     // NotoSansDevanagari-<style>.ttf, NotoColorEmoji.ttf

    // The folders of the two npm packages installed under `prefix` (the one holding node_modules).
    static AppFontFolders fromNpmPrefix(const QString& prefix, const QString& notoFolder);
    // Where the program whose executable sits in `programFolder` reads them: under the npm prefix
    // MORVANE_FONT_DIR names, else in the installed program's fonts folder, else under the setup
    // script's prefix; Noto from MORVANE_NOTO_FONT_DIR, else Debian's folder.
    static AppFontFolders forProgramIn(const QString& programFolder);
    // forProgramIn the running program's folder.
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
