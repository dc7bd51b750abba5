// The state holder of the printer settings screens: it runs their events against the print
// service and mirrors, as one immutable state, what the service and its registry hold after each.
#pragma once

#include <QObject>

#include <memory>

#include <qcoro/qcorotask.h>

#include "features/settings/presentation/bloc/printer_event.h"
#include "features/settings/presentation/bloc/printer_ui_state.h"

namespace morvane {

class PrinterBlocService;

// Handlers are not serialised: a second event may start while an earlier one waits on the
// service, and each state is built on the one current when it is sent. What the state reads from
// the service replaces the old value, none included, so a printer that works again no longer
// shows the error of an earlier attempt. The link state follows the service only at those
// moments; the holder does not listen to the service.
class PrinterBloc final : public QObject {
    Q_OBJECT

public:
    // `service` outlives the state holder. The first state is read from it at once.
    explicit PrinterBloc(PrinterBlocService& service, QObject* parent = nullptr);
    ~PrinterBloc() override;

    const PrinterUiState& state() const { return m_state; }
    PrinterBlocService& service() { return m_service; }
    void add(const PrinterEvent& event);

signals:
    void stateChanged();

private:
    QCoro::Task<> run(PrinterEvent event);
    QCoro::Task<> refreshPaired(PrinterRefreshPaired event);
    QCoro::Task<> connectTo(PrinterConnectRequested event);
    QCoro::Task<> disconnect();
    QCoro::Task<> testPrint(PrinterTestPrintRequested event);
    QCoro::Task<> changePaper(PrinterPaperSizeChanged event);
    QCoro::Task<> clearSaved();
    // The state with the link, the saved and connected printers and the error as the service has
    // them now.
    PrinterUiState withService(PrinterUiState state) const;
    void resync();
    // The link busy, with neither text.
    void emitBusy(PrinterLinkState link);
    void emitState(PrinterUiState state);

    PrinterBlocService& m_service;
    PrinterUiState m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // false once destroyed
};

}  // namespace morvane
