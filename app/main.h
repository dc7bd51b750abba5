// The app's entry, called by the runner with its main window and the process arguments.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/app_timing.h"

class QMainWindow;

namespace stowbox {
class FileSystem;
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

class AppRouterSlot;
class AppServices;
class BillSummariesRebuild;
class BoxFilesSync;
class MakingTurn;
class MovementIndexRebuild;
class ProgramKitchenDisplay;
class QrOrderBillSync;
class QrOrderTableSync;
class RecipeIndexRebuild;
class RootStateHolders;
class SecureStore;
class WindowChannel;

// What a start is given besides its window: the process arguments, the secure store, the
// folder the data folder lives in (empty: the user's data folder), the disk every box file goes
// through (none: the machine's own; a test's stops or fails where it chooses) and what the
// services' time runs on. All outlive the app.
struct StartSetup {
    QStringList arguments;
    SecureStore& secureStore;
    QString documentsFolder;
    std::shared_ptr<stowbox::FileSystem> disk = nullptr;
    AppTiming timing = {};
};

// What a start makes: the database engine, the app's services, the root state holders and the
// router. Its owner keeps it while the app runs and lets it go after the window and before the
// application object, so the router and its pages go first and the engine, which flushes every box
// as it closes, last, while everything it needs is still there. A later start replaces it whole.
class RunningApp final {
public:
    RunningApp();
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    // Takes everything down in the order above; the destructor does it too.
    void stop();
    // The root state holders while the app runs; none before a start or after a stop.
    RootStateHolders* holders() const { return m_holders.get(); }
    // The bills' look-ups made again after an update, started once the first screen after the splash stands.
    BillSummariesRebuild* billSummariesRebuild() const { return m_billSummaries.get(); }
    // The recipe index made again after an update, started once the first screen after the splash stands.
    RecipeIndexRebuild* recipeIndexRebuild() const { return m_recipeIndex.get(); }
    // The stock movements' index made again after an update, started once the first screen after the splash stands.
    MovementIndexRebuild* movementIndexRebuild() const { return m_movementIndex.get(); }
    // The box files the start found, synced once the window shows, and the commit log's
    // checkpoint taken ahead of need.
    BoxFilesSync* boxFilesSync() const { return m_boxFiles.get(); }
    // Whether the three makings were started, each a turn after the last: those with nothing to
    // make end at once.
    bool makingsStarted() const { return m_makingsStarted; }

private:
    friend bool startApp(RunningApp& app, QMainWindow& window, WindowChannel& channel, const StartSetup& setup);

    std::unique_ptr<stowbox::StowboxImpl> m_engine;
    std::unique_ptr<BoxFilesSync> m_boxFiles;               // syncs the engine's files: goes before it
    std::unique_ptr<BillSummariesRebuild> m_billSummaries;  // reads the engine's boxes: goes before it
    std::unique_ptr<MovementIndexRebuild> m_movementIndex;  // the same
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<RecipeIndexRebuild> m_recipeIndex;  // over the services' recipe store: goes before it
    // The turns of the movements' and the recipe index's second walks: one making's draft at a time.
    std::unique_ptr<MakingTurn> m_movementTurn;
    std::unique_ptr<MakingTurn> m_recipeTurn;
    std::unique_ptr<RootStateHolders> m_holders;
    std::unique_ptr<QrOrderTableSync> m_qrTables;
    std::unique_ptr<QrOrderBillSync> m_qrBills;
    std::unique_ptr<ProgramKitchenDisplay> m_kitchen;
    std::unique_ptr<AppRouterSlot> m_routerSlot;
    bool m_makingsStarted = false;
};

// The folder that a start with these arguments keeps its boxes and pictures in, inside the
// user's data folder: what one running copy of the program owns.
QString userDataFolder(const QStringList& arguments);

// Fills the runner's main window with the app, or with the reason it could not start. `channel`
// is the window's side of the app's window calls; `app` holds what the start makes. The window
// and the channel outlive the app.
void appMain(RunningApp& app, QMainWindow& window, WindowChannel& channel, const QStringList& arguments);

// The main engine's start order, inside the failure guard, into `app` (what it held before goes
// first). True when every step ran.
bool startApp(RunningApp& app, QMainWindow& window, WindowChannel& channel, const StartSetup& setup);

// Runs the start steps inside the failure guard: when one throws, the window shows only why
// ("startFailure") and nothing else starts. True when every step ran.
bool runGuarded(QMainWindow& window, const std::function<void()>& steps);

}  // namespace morvane
