// The app's entry: the launch profile, the database, then the main window; or the failure screen.
#include "main.h"

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include <exception>

#include "core/data/stowbox_database.h"
#include "core/security/platform/keychain_secure_store.h"
#include "core/startup/desktop_profile.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

namespace {

const QString kAlreadyOpen = QStringLiteral(
    "Morvane is already open.\n\nUse the window that is already running. A second copy cannot open the same shop.");

void showFailure(QMainWindow& window, const QString& text) {
    auto* page = new QWidget(&window);
    auto* label = new QLabel(text, page);
    label->setObjectName(QStringLiteral("startFailure"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPointSize(16);
    label->setFont(font);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(label);
    layout->addStretch();
    window.setCentralWidget(page);
}

}  // namespace

bool runGuarded(QMainWindow& window, const std::function<void()>& steps) {
    try {
        steps();
        return true;
    } catch (const stowbox::StowboxLockError&) {
        showFailure(window, kAlreadyOpen);
    } catch (const std::exception& error) {
        showFailure(window, QStringLiteral("Morvane failed to start.\n\n") + QString::fromUtf8(error.what()));
    }
    return false;
}

void appMain(QMainWindow& window, const QStringList& arguments) {
    const DesktopProfile profile = DesktopProfile::readArgs(arguments);
    // Lives as long as the process: the database reads its key now, the session later.
    static KeychainSecureStore secureStore;
    if (!runGuarded(window, [&] { StowboxDatabase::init(profile, secureStore); })) return;

    auto* label = new QLabel(QStringLiteral("Morvane POS"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
}

}  // namespace morvane
