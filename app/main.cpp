// The app's entry: its fixed start order, then the main window; or the failure screen.
#include "main.h"

#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "config/routes/app_routes.h"
#include "core/app_services.h"
#include "core/auth/active_account_watcher.h"
#include "core/auth/auth_session.h"
#include "core/data/box_files_sync.h"
#include "core/data/making_turn.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/picture_folders.h"
#include "core/network/server_trust.h"
#include "core/network/trust_question_dialog.h"
#include "core/network/work_in_flight.h"
#include "core/printer/printing_services.h"
#include "core/printer/relay/print_relay_watcher.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/push/push_notification_service.h"
#include "core/security/platform/keychain_secure_store.h"
#include "core/service_locator.h"
#include "core/sound/pos_sound_service.h"
#include "core/startup/after_the_splash.h"
#include "core/startup/desktop_profile.h"
#include "core/startup/interrupted_work.h"
#include "core/startup/my_app.h"
#include "core/startup/qr_order_bill_sync.h"
#include "core/startup/qr_order_table_sync.h"
#include "core/startup/rebuild_open_ui.h"
#include "core/startup/root_state_holders.h"
#include "core/accessibility/keyboard_access.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/utils/app_version.h"
#include "core/utils/private_folder.h"
#include "features/billing/domain/bill_tile_size.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/data/movement_index_rebuild.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/kitchen/presentation/program_kitchen_display.h"
#include "features/order/data/bill_summaries_rebuild.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/qr_orders/presentation/program_qr_order_billing.h"
#include "features/recipe/data/recipe_index_rebuild.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/settings/data/admin_portal_gate.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"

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

// The user's own data folder, where the shops of this program live.
QString userDocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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

RunningApp::RunningApp() = default;

RunningApp::~RunningApp() { stop(); }

void RunningApp::stop() {
    // Calls and jobs still in flight end first: they must not outlive what they report to.
    endWorkInFlight();
    // A click from now on has no router to open its route in, nor a change of language.
    if (m_routerSlot) PushNotificationService::instance().setRouteOpener({});
    AppLanguageSettings::onChanged = nullptr;
    // Nor has a question about a server's certificate a window to show over.
    ServerTrust::configure({});
    m_routerSlot.reset();
    // The rebuilds outlive the pages that show their progress; their workers stop here.
    m_billSummaries.reset();
    m_movementIndex.reset();
    m_boxFiles.reset();
    m_recipeIndex.reset();
    m_movementTurn.reset();
    m_recipeTurn.reset();
    m_kitchen.reset();
    m_qrBills.reset();
    m_qrTables.reset();
    m_holders.reset();
    m_services.reset();
    m_engine.reset();
}

QString userDataFolder(const QStringList& arguments) {
    return DesktopProfile::readArgs(arguments).dataFolder(userDocumentsFolder());
}

bool startApp(RunningApp& app, QMainWindow& window, WindowChannel& channel, const StartSetup& setup) {
    installKeyboardAccessRules();
    const DesktopProfile profile = DesktopProfile::readArgs(setup.arguments);
    app.stop();
    app.m_engine =
        setup.disk
            ? std::make_unique<stowbox::StowboxImpl>(std::make_shared<stowbox::BackendManager>(setup.disk))
            : std::make_unique<stowbox::StowboxImpl>();
    stowbox::StowboxImpl& engine = *app.m_engine;

    return runGuarded(window, [&] {
        const QString documents = setup.documentsFolder.isEmpty() ? userDocumentsFolder() : setup.documentsFolder;
        StowboxDatabase::init({.engine = engine,
                               .documentsFolder = documents,
                               .secureStore = setup.secureStore,
                               .profile = profile,
                               .oneTimeWorkAfterWindow = true});
        PictureFolders::setRoot(profile.dataFolder(documents));
        // A back-office server with a certificate of its own is asked about once, over the window.
        askAboutServerCertificatesOver(window);
        // Receipts that a stop in the middle of a hand-over left behind go before anything runs.
        removeFilesIn(ReceiptShareHelper::temporaryFolderIn(StowboxDatabase::folder()));

        app.m_services = std::make_unique<AppServices>(&channel, nullptr, setup.timing);
        AppServices& services = *app.m_services;
        services.fullscreen.restore();

        services.restaurantMode.hydrate();
        services.businessProfile.hydrate();
        AppLanguageSettings::hydrate();
        AppColorThemeSettings::hydrate();
        BillTileSizeSettings::hydrate(StowboxDatabase::settingsBox());
        WaiterBilling::hydrate(StowboxDatabase::settingsBox());

        AppVersion::init();
        AuthSession::instance().configure(setup.secureStore, profile);
        AuthSession::instance().load();
        AdminPortalGate::load();

        initServiceLocator(sl(), services);
        finishInterruptedWork(sl(), PosStockPolicy(StowboxDatabase::settingsBox(), services.businessProfile).tracksStock());

        app.m_holders = std::make_unique<RootStateHolders>(sl());
        app.m_routerSlot = std::make_unique<AppRouterSlot>();
        PosSoundService::instance().init();
        ActiveAccountWatcher& accountWatcher = ActiveAccountWatcher::instance();
        const BillBox bills = StowboxDatabase::billBox();
        app.m_billSummaries = std::make_unique<BillSummariesRebuild>(bills.bills(), bills.summaries());
        app.m_movementIndex = std::make_unique<MovementIndexRebuild>(StowboxDatabase::stockMovementBox());
        app.m_recipeIndex = std::make_unique<RecipeIndexRebuild>(services.syncStores.recipes);
        AppRouter& router = configureAppRouter(
            *app.m_routerSlot, {services, *app.m_holders, services.openShop, services.startup, services.bootstrap,
                                accountWatcher, &app.m_billSummaries->percentDone(), &app.m_recipeIndex->percentDone(),
                                &app.m_movementIndex->percentDone()});
        // The stock state holder, which answered that the stock records were being prepared, loads
        // the ledger once they stand.
        QObject::connect(app.m_movementIndex.get(), &MovementIndexRebuild::finished, app.m_movementIndex.get(),
                         [&holders = *app.m_holders] {
                             if (holders.hasInventoryBloc()) holders.inventoryBloc().add(LoadInventoryMovements{true});
                         });

        // Notifications clicked from now on open their screen; earlier ones wait for the splash.
        PushNotificationService& notifications = PushNotificationService::instance();
        notifications.setRouteOpener([&router](const QString& route) { router.go(route); });
        notifications.init();

        // A new language reaches every open page: each is built again where it stands.
        AppLanguageSettings::onChanged = [&router] {
            router.rebuildPages();
            rebuildOpenUi();
        };
        AppColorThemeSettings::onChanged = rebuildOpenUi;

        QrOrderWatcher& qrOrders = sl().get<QrOrderWatcher>();
        app.m_qrTables = std::make_unique<QrOrderTableSync>(qrOrders, *app.m_holders, sl().get<TableOrderBridge>());
        app.m_qrBills = std::make_unique<QrOrderBillSync>(qrOrders, *app.m_holders,
                                                          sl().get<ProgramQrOrderBilling>().billing());
        app.m_kitchen = std::make_unique<ProgramKitchenDisplay>(sl(), services, *app.m_holders);
        // Once the splash has made way for the first screen: the bills are read off the screen
        // thread meanwhile. The movements' and the recipe documents' first walks, which a sale
        // waits for, go at once; their second walks, which make their drafts, go one at a time
        // after the bills'. The first walks read on every core but a few, and begun with the
        // window, beside the first screen's build and paint (60 ms of the screen thread's work)
        // they left it waiting for a core: on a busy machine the window froze 100-200 ms.
        app.m_movementTurn = std::make_unique<MakingTurn>();
        app.m_recipeTurn = std::make_unique<MakingTurn>();
        app.m_movementIndex->setTurn(app.m_movementTurn->ticket());
        app.m_recipeIndex->setTurn(app.m_recipeTurn->ticket());
        // Each start in a turn of its own, so that the window answers between them: run in the
        // turn after the first screen's build, the three held it for all of them at once.
        startAfterTheSplash(router, [&app] {
            QTimer::singleShot(0, app.m_billSummaries.get(), [&app] {
                app.m_billSummaries->start();
                QTimer::singleShot(0, app.m_recipeIndex.get(), [&app] {
                    app.m_recipeIndex->start();
                    QTimer::singleShot(0, app.m_movementIndex.get(), [&app] {
                        app.m_movementIndex->start();
                        // Once they started, when it is known which run.
                        app.m_movementTurn->giveAfter(*app.m_billSummaries);
                        app.m_recipeTurn->giveAfter(*app.m_billSummaries, *app.m_movementIndex);
                        app.m_makingsStarted = true;
                    });
                });
            });
        });
        app.m_boxFiles = std::make_unique<BoxFilesSync>(engine);
        QTimer::singleShot(0, app.m_boxFiles.get(), &BoxFilesSync::start);
        window.setCentralWidget(new MyApp({.router = router,
                                           .holders = *app.m_holders,
                                           .timers = QtTimerSource::instance(),
                                           .tasks = {&accountWatcher, &PrintRelayWatcher::instance(), &qrOrders,
                                                     app.m_qrTables.get(), app.m_qrBills.get(), app.m_kitchen.get()},
                                           .sync = services.sync}));
    });
}

void appMain(RunningApp& app, QMainWindow& window, WindowChannel& channel, const QStringList& arguments) {
    static KeychainSecureStore secureStore;
    // Printing starts with the program only: it reaches the machine's print system.
    if (startApp(app, window, channel, {arguments, secureStore, {}})) sl().get<PrintingServices>().startUp();
}

}  // namespace morvane
