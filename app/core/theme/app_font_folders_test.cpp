// Where the program reads its web fonts: an installed program from its own data folder, so a
// package works without the developer's npm prefix; a build tree from that prefix.
#include "core/theme/app_fonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Sets an environment variable for one test and puts back what was there.
class EnvironmentScope final {
public:
    EnvironmentScope(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvironmentScope() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A prefix laid out as the package lays it out: bin/ for the program, share/morvane-pos/fonts/
// holding the web fonts' files side by side.
class InstalledPrefix final {
public:
    InstalledPrefix() { QDir(m_root.path()).mkpath(QStringLiteral("bin")); }
    QString programFolder() const { return m_root.filePath(QStringLiteral("bin")); }
    QString fontFolder() const { return m_root.filePath(QStringLiteral("share/morvane-pos/fonts")); }
    // Copies every web font file the developer's prefix holds for the screens into the fonts folder.
    void installFontsFrom(const AppFontFolders& developer) {
        QDir().mkpath(fontFolder());
        for (const QString& folder : {developer.plexFolder, developer.jakartaFolder}) {
            const QDir from(folder);
            for (const QString& name :
                 from.entryList({QStringLiteral("IBMPlexSans-*.woff2"), QStringLiteral("plus-jakarta-sans-latin-*-normal.woff2")},
                                QDir::Files)) {
                ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(fontFolder()).filePath(name))) << name.toStdString();
            }
        }
    }

private:
    QTemporaryDir m_root;
};

TEST(AppFontFoldersTest, TheInstalledFontsFolderWinsOverTheDeveloperPrefixUnlessOneIsNamed) {
    const EnvironmentScope noPrefix("MORVANE_FONT_DIR", QString());
    InstalledPrefix installed;
    QDir().mkpath(installed.fontFolder());
    InstalledPrefix bare;  // a program folder without the data folder: a build tree

    struct Case {
        const char* name;
        const InstalledPrefix& prefix;
        QString fontDirVariable;  // null: unset
        QString plexFolder;
        QString jakartaFolder;
    };
    const QString named = QStringLiteral("/srv/fonts");
    const Case cases[] = {
        {"installed program", installed, QString(), installed.fontFolder(), installed.fontFolder()},
        {"build tree", bare, QString(), "/usr/local/share/morvane-fonts/node_modules/@ibm/plex-sans/fonts/complete/woff2",
         "/usr/local/share/morvane-fonts/node_modules/@fontsource/plus-jakarta-sans/files"},
        {"named prefix over the installed folder", installed, named,
         named + "/node_modules/@ibm/plex-sans/fonts/complete/woff2",
         named + "/node_modules/@fontsource/plus-jakarta-sans/files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentScope fontDir("MORVANE_FONT_DIR", c.fontDirVariable);
        const AppFontFolders folders = AppFontFolders::forProgramIn(c.prefix.programFolder());
        EXPECT_EQ(QDir::cleanPath(folders.plexFolder), QDir::cleanPath(c.plexFolder));
        EXPECT_EQ(QDir::cleanPath(folders.jakartaFolder), QDir::cleanPath(c.jakartaFolder));
    }
}

// The package copies the files the screens use into one folder; the program must find every one
// of them there under the names it asks for.
TEST(AppFontFoldersTest, AnInstalledProgramLoadsEveryWebFontFromItsDataFolder) {
    const EnvironmentScope noPrefix("MORVANE_FONT_DIR", QString());
    InstalledPrefix installed;
    installed.installFontsFrom(AppFontFolders::forProgramIn(QString()));

    const AppFontLoadReport report = AppFonts::load(AppFontFolders::forProgramIn(installed.programFolder()));
    EXPECT_TRUE(report.missing.isEmpty()) << report.missing.join(' ').toStdString();
    int fromPackage = 0;
    for (const QString& file : report.loaded) fromPackage += file.startsWith(installed.fontFolder()) ? 1 : 0;
    EXPECT_EQ(fromPackage, 9);  // Plex in four weights, Plus Jakarta Sans in five
}

}  // namespace
}  // namespace morvane
