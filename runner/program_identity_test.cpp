// The program's icon: the desktop theme's once the package installed it there, else the one built
// in; either way every window carries it.
#include "program_identity.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "host_window.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Points Qt's icon theme at a folder of the test's for one test, and back after it.
class IconThemeScope final {
public:
    explicit IconThemeScope(const QString& folder)
        : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName()) {
        QIcon::setThemeSearchPaths({folder});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~IconThemeScope() {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
    }
    IconThemeScope(const IconThemeScope&) = delete;
    IconThemeScope& operator=(const IconThemeScope&) = delete;

private:
    QStringList m_paths;
    QString m_name;
};

// A hicolor theme holding one 48-pixel icon of the program's name, as the package installs it.
void writeHicolorTheme(const QString& root, QColor fill) {
    const QDir hicolor(root + QStringLiteral("/hicolor"));
    ASSERT_TRUE(QDir().mkpath(hicolor.filePath(QStringLiteral("48x48/apps"))));
    QFile index(hicolor.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(fill);
    ASSERT_TRUE(picture.save(hicolor.filePath(QStringLiteral("48x48/apps/%1.png").arg(kProgramId))));
}

// A point of the built-in icon's receipt, below its lines: white paper on the purple tile.
QColor receiptPaperOf(const QIcon& icon) {
    return icon.pixmap(48, 48).toImage().pixelColor(16, 34);
}

TEST(ProgramIdentity, WithoutTheInstalledIconTheBuiltInOneIsDrawn) {
    test::needApplication();
    QTemporaryDir empty;
    const IconThemeScope theme(empty.path());
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.name().isEmpty()) << icon.name().toStdString();
    EXPECT_EQ(receiptPaperOf(icon), QColor(Qt::white));
}

TEST(ProgramIdentity, TheThemesIconOfTheProgramsNameWins) {
    test::needApplication();
    QTemporaryDir root;
    writeHicolorTheme(root.path(), QColor(0, 200, 0));
    const IconThemeScope theme(root.path());
    const QIcon icon = programIcon();
    EXPECT_EQ(icon.name(), kProgramId);
    EXPECT_EQ(receiptPaperOf(icon), QColor(0, 200, 0));
}

TEST(ProgramIdentity, EveryWindowCarriesTheIconAndNamesTheDesktopEntry) {
    test::needApplication();
    QTemporaryDir empty;
    const IconThemeScope theme(empty.path());
    applyProgramIdentity();
    HostWindow window(QStringLiteral("Morvane POS"));
    EXPECT_EQ(receiptPaperOf(window.windowIcon()), QColor(Qt::white));
    EXPECT_EQ(QGuiApplication::desktopFileName(), kProgramId);
}

}  // namespace
}  // namespace morvane
