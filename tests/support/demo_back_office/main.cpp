// The demo back-office server on 127.0.0.1, for trying the program on one computer. Prints its
// address, the sign-in it made and every OTP it would have sent; keeps its shops, accounts and
// sessions in a state file in the user's data folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <exception>

#include "tests/support/demo_back_office/demo_back_office.h"
#include "tests/support/fake_back_office.h"

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);  // read by whoever started us, line by line
}

// "--port N" or "--port=N"; 0 (the system chooses) when not given. None for a bad value.
std::optional<quint16> portOf(const QStringList& arguments) {
    QString text = QStringLiteral("0");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--port") && i + 1 < arguments.size())
            text = arguments[++i];
        else if (arguments[i].startsWith(QLatin1String("--port=")))
            text = arguments[i].mid(7);
        else
            return std::nullopt;
    }
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535) return std::nullopt;
    return static_cast<quint16>(port);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MorvanePOS"));
    QCoreApplication::setApplicationName(QStringLiteral("demo-back-office"));
    const std::optional<quint16> port = portOf(app.arguments());
    if (!port) {
        std::fputs("usage: demo-back-office [--port N]\n", stderr);
        return 2;
    }
    try {
        // ~/.local/share/MorvanePOS/demo-back-office/state.json, beside the program's own data.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString stateFile = folder + QStringLiteral("/state.json");
        // Where an earlier version kept it, under "morvane": moved once, so its shops carry on.
        const QString earlier = QDir::cleanPath(folder + QStringLiteral("/../../morvane/demo-back-office"));
        if (!QFileInfo::exists(folder) && QFileInfo(earlier).isDir() && QDir().mkpath(QFileInfo(folder).path()) &&
            QDir().rename(earlier, folder))
            QDir().rmdir(QFileInfo(earlier).path());  // only when nothing else is left in it
        morvane::demo::DemoBackOffice demo(stateFile, say);
        morvane::test::FakeBackOffice server(*port);
        server.keepNoRequests();
        demo.serveOn(server);
        say(QStringLiteral("MORVANE_SERVER_URL=%1").arg(server.url().toString()));
        say(QStringLiteral("MORVANE_LABEL_CATALOG_URL=%1").arg(server.url().toString()));
        say(QStringLiteral(
            "A stand-in for the shop's back-office server, for trying the program on this computer."));
        say(QStringLiteral("Its shops, accounts and sessions are kept in %1; delete it to start afresh.")
                .arg(stateFile));
        say(QStringLiteral("Sign in with username %1 and password %2, or by OTP: the codes appear here.")
                .arg(demo.shop.credentials().username, demo.shop.credentials().password));
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-back-office: %s\n", error.what());
        return 1;
    }
}
