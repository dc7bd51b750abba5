/*
 * Turns printer settings events into calls on the print service and publishes the outcome as
 * successive states. An event enters through add(), run() picks its handler, and the handler sends
 * its states through emitState(), often one before the wait and one after it. Handlers are
 * coroutines that can outlast this object, so those that wait on the service hold a copy of the
 * alive flag and test it before touching a member again.
 */
#include "features/settings/presentation/bloc/printer_bloc.h"

#include <QDebug>

#include "features/settings/presentation/bloc/printer_bloc_service.h"

namespace morvane {

// The service's last error is left out on purpose of this first read, so a new screen does not
// open with an old failure. No signal is sent, as nobody can be connected yet.
PrinterBloc::PrinterBloc(PrinterBlocService& service, QObject* parent) : QObject(parent), m_service(service) {
    m_state.linkState = service.linkState();
    m_state.saved = service.savedPrinter();
    m_state.connected = service.connectedDevice();
    m_state.paperSize = service.paperSize();
}

// Waiting handlers share this flag through their own pointer, so they can still read it after the
// object is gone.
PrinterBloc::~PrinterBloc() { *m_alive = false; }

// The task is dropped and nobody awaits it, so run() takes its own copy of the event and has to
// catch what the handlers throw.
void PrinterBloc::add(const PrinterEvent& event) { run(event); }

QCoro::Task<> PrinterBloc::run(PrinterEvent event) {
    try {
        // The last branch takes whatever is not tested for, so an event type added without its own
        // branch would clear the saved printer.
        if (std::holds_alternative<PrinterStarted>(event)) resync();
        else if (const auto* refresh = std::get_if<PrinterRefreshPaired>(&event)) co_await refreshPaired(*refresh);
        else if (const auto* connect = std::get_if<PrinterConnectRequested>(&event)) co_await connectTo(*connect);
        else if (std::holds_alternative<PrinterDisconnectRequested>(event)) co_await disconnect();
        else if (const auto* test = std::get_if<PrinterTestPrintRequested>(&event)) co_await testPrint(*test);
        else if (const auto* paper = std::get_if<PrinterPaperSizeChanged>(&event)) co_await changePaper(*paper);
        else co_await clearSaved();
    } catch (const std::exception& error) {
        // The busy state that the handler sent first stays until the next event.
        qWarning().noquote() << "printer settings:" << error.what();
    }
}

// Paper size is not read here; only the constructor and resync() take it from the service.
PrinterUiState PrinterBloc::withService(PrinterUiState state) const {
    state.linkState = m_service.linkState();
    state.saved = m_service.savedPrinter();
    state.connected = m_service.connectedDevice();
    state.lastError = m_service.lastError();
    return state;
}

void PrinterBloc::resync() {
    PrinterUiState next = withService(m_state);
    next.paperSize = m_service.paperSize();
    next.message.reset();
    emitState(std::move(next));
}

QCoro::Task<> PrinterBloc::refreshPaired(PrinterRefreshPaired event) {
    const std::shared_ptr<bool> alive = m_alive;
    emitBusy(PrinterLinkState::discovering);
    // Not a conditional expression of two awaits: GCC 12 destroys its result twice.
    QList<PrinterDevice> found;
    if (event.usbOnly) found = co_await m_service.discoverUsb();
    else found = co_await m_service.discoverPaired(event.bluetoothOnly, event.includeUsb);
    // The object may have been destroyed during the wait, so this test must come before m_state or
    // m_service is used.
    if (!*alive) co_return;
    // Built on the state as it is after the wait, so what another event changed meanwhile is kept.
    // The service's error comes along, which is how a failed search shows its reason.
    PrinterUiState next = withService(m_state);
    next.devices = found;
    emitState(std::move(next));
}

QCoro::Task<> PrinterBloc::connectTo(PrinterConnectRequested event) {
    const std::shared_ptr<bool> alive = m_alive;
    emitBusy(PrinterLinkState::connecting);
    // If this throws, no second state is sent and the link stays at connecting.
    const bool connected = co_await m_service.connect(event.device, event.save);
    if (!*alive) co_return;
    PrinterUiState next = withService(m_state);
    if (connected) {
        next.message = QStringLiteral("Connected to ") + event.device.name;
        next.lastError.reset();
    }
    emitState(std::move(next));
}

QCoro::Task<> PrinterBloc::disconnect() {
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_service.disconnect(false);
    if (!*alive) co_return;
    // The service's error is not read here, so the "Disconnected" text stands without one.
    PrinterUiState next = m_state;
    next.linkState = m_service.linkState();
    next.connected.reset();
    next.saved = m_service.savedPrinter();
    next.message = QStringLiteral("Disconnected");
    next.lastError.reset();
    emitState(std::move(next));
}

QCoro::Task<> PrinterBloc::testPrint(PrinterTestPrintRequested event) {
    const std::shared_ptr<bool> alive = m_alive;
    PrinterUiState cleared = m_state;
    cleared.message.reset();
    cleared.lastError.reset();
    emitState(std::move(cleared));
    const PrintJobResult result =
        co_await m_service.testPrint(event.printerId, event.text.value_or(QString()), event.device);
    if (!*alive) co_return;
    PrinterUiState next = m_state;
    next.linkState = m_service.linkState();
    next.lastJobResult = result;
    // The job's own message goes to one of two places: to the error for a failed job, to the
    // message for a succeeded one. A job that is neither, such as a queued one, sets no text.
    if (result.status == PrintJobStatus::failed) {
        next.lastError = result.message;
    } else if (result.succeeded()) {
        next.message = result.message;
        next.lastError.reset();
    }
    emitState(std::move(next));
}

QCoro::Task<> PrinterBloc::changePaper(PrinterPaperSizeChanged event) {
    // Saved before the state changes, so a save that throws leaves the old size showing. There is
    // no wait here and hence no alive test.
    m_service.savePaperSize(event.paper);
    PrinterUiState next = m_state;
    next.paperSize = event.paper;
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> PrinterBloc::clearSaved() {
    const std::shared_ptr<bool> alive = m_alive;
    // True asks the service to forget the saved printer too, unlike the false in disconnect().
    co_await m_service.disconnect(true);
    if (!*alive) co_return;
    PrinterUiState next = m_state;
    next.saved.reset();
    next.connected.reset();
    next.linkState = PrinterLinkState::idle;
    next.message = QStringLiteral("Saved printer cleared");
    emitState(std::move(next));
}

void PrinterBloc::emitBusy(PrinterLinkState link) {
    PrinterUiState busy = m_state;
    busy.linkState = link;
    busy.lastError.reset();
    busy.message.reset();
    emitState(std::move(busy));
}

// The signal carries no state, so m_state must be replaced first: listeners read it through
// state().
void PrinterBloc::emitState(PrinterUiState state) {
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace morvane
