#include "core/startup/my_app.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "config/routes/app_router.h"
#include "core/startup/background_task.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

namespace morvane {

namespace {

void followLanguage(AppLang lang) {
    QLocale::setDefault(QLocale(lang.code()));
}

}  // namespace

MyApp::MyApp(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_theme(*qApp), m_comboWheel(*qApp) {
    setObjectName(QStringLiteral("myApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_setup.router.view());

    followLanguage(AppLanguageSettings::current());
    m_languageListener =
        AppLanguageSettings::listenable().addListener([] { followLanguage(AppLanguageSettings::current()); });

    for (BackgroundTask* task : m_setup.tasks) task->start();
    m_syncListener = m_setup.sync.addSyncListener([this] { onSynced(); });
    // A floor nobody has read yet loads when it is first read.
    m_floorListener = m_setup.sync.addFloorListener([this] {
        if (m_setup.holders.hasRestaurantBloc()) m_setup.holders.restaurantBloc().add(LoadRestaurantFloor{});
    });
    // Said over whatever screen is open, the moment the push's reply is in.
    m_lostEditListener = m_setup.sync.addLostEditListener([this](const QString& line) { AppToast::warning(this, line); });
    m_setup.sync.startPeriodicSync();
}

MyApp::~MyApp() {
    m_syncReloadTimer.reset();
    m_setup.sync.removeSyncListener(m_syncListener);
    m_setup.sync.removeFloorListener(m_floorListener);
    m_setup.sync.removeLostEditListener(m_lostEditListener);
    m_setup.sync.stopPeriodicSync();
    AppLanguageSettings::listenable().removeListener(m_languageListener);
    for (auto task = m_setup.tasks.rbegin(); task != m_setup.tasks.rend(); ++task) (*task)->stop();
}

void MyApp::onSynced() {
    if (m_setup.sync.running()) return;
    // A burst of notices gives one reload, this long after the last of them.
    m_syncReloadTimer = m_setup.timers.startOneShot(kSyncReloadDelayMs, [this] { reloadAfterSync(); });
}

void MyApp::reloadAfterSync() {
    m_syncReloadTimer.reset();
    if (m_setup.sync.running()) return;
    // After the current frame, so a reload never runs inside a screen's own update.
    QTimer::singleShot(0, this, [this] { m_setup.holders.reloadAppData(true); });
}

}  // namespace morvane
