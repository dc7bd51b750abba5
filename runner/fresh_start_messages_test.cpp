// The program's first start on a computer, as a shop owner meets it on a terminal: up to its first
// screen it says only what that owner can read, as information and each thing once. A shop with
// nothing in it yet, a computer without a sound server and a desktop without a notification
// service are all normal there, and none of them is a warning.
#include <QDBusArgument>
#include <QDBusMessage>
#include <QProcess>
#include <QSet>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/accessibility_desktop.h"
#include "tests/support/build_folder_path.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// The window joins the accessible application's children once its first screen shows.
bool firstScreenShows(const test::AccessibilityDesktop& desktop, const QString& program) {
    const QDBusMessage answer = desktop.bus().call(
        QDBusMessage::createMethodCall(program, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                       QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")),
        QDBus::Block, 5'000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return false;
    const QDBusArgument children = answer.arguments().first().value<QDBusArgument>();
    children.beginArray();
    const bool any = !children.atEnd();
    children.endArray();
    return any;
}

TEST(FreshStartMessages, UpToTheFirstScreenEveryLineIsInformationSaidOnce) {
    test::needApplication();
    test::AccessibilityDesktop desktop;
    QProcessEnvironment environment = desktop.programEnvironment();
    // Each line says what kind of message it is, as the toolkit's own handler and the program's
    // log both write it.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}: %{message}"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {});
    ASSERT_TRUE(program.waitForStarted(10'000));
    const QString name = desktop.accessibleNameOf(program.processId(), 60'000);
    ASSERT_FALSE(name.isEmpty()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstScreenShows(desktop, name); }, 60'000))
        << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(10'000);

    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList notInformation;
    for (const QString& line : lines)
        if (!line.startsWith(QStringLiteral("info: "))) notInformation.append(line);
    EXPECT_EQ(notInformation, QStringList()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size()) << "a line said twice:\n"
                                                                              << lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace morvane
