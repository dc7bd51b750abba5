// The kitchen display's small HTTP server on 127.0.0.1, on a port the system picks: it hands the
// current snapshot to the display window and takes the kitchen's bumps and recalls back from it.
// It answers only that display app: a request must name this server as 127.0.0.1 or localhost
// with its port and carry no Origin header, and a bump or recall must come as JSON, so a web page
// open on the kitchen computer can neither read the board (guests' names) nor change it. Nor can
// a flood of local connections hold the display's polls off: one that has not sent its request in
// a few seconds is closed, and past a handful open the longest-waiting one makes room.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

#include "core/utils/timer_source.h"
#include "features/kitchen/domain/kds_hub.h"

class QTcpSocket;

namespace morvane {

class KdsHttpRequest;

class KdsServer final : public QObject {
    Q_OBJECT

public:
    // What a bump or recall does is the snapshot host's to decide. A hook that throws, at once or
    // later, counts as failed.
    using BumpHook = std::function<QCoro::Task<bool>(nlohmann::ordered_json ticket)>;
    using RecallHook = std::function<QCoro::Task<bool>()>;

    // A display's poll is a few hundred bytes sent at once.
    static constexpr int kIdleMs = 5'000;
    // Far more than one display ever has open.
    static constexpr int kMaxConnections = 32;

    // `hub` and `timers` outlive the server.
    explicit KdsServer(const KdsHub& hub, TimerSource& timers = QtTimerSource::instance());
    ~KdsServer() override;

    // Binds once; a failed bind leaves the port 0 and a later call tries again.
    void ensure();
    // 0 before the first successful bind.
    quint16 port() const { return m_port; }

    // Set and cleared by the snapshot host; requests while unset are answered as refused.
    BumpHook onBump;
    RecallHook onRecall;

signals:
    // Each request read whole, once answered: its path and the status it got.
    void answered(const QByteArray& path, int status);

private:
    void reply(QTcpSocket* socket, const QByteArray& path, int status, const QByteArray& body = {}, bool json = false);
    void accept();
    // Makes room for one more connection; false when every open one has sent its request.
    bool makeRoom();
    QCoro::Task<> answer(QTcpSocket* socket, std::shared_ptr<KdsHttpRequest> request);
    bool fromDisplayApp(const KdsHttpRequest& request) const;
    QCoro::Task<QString> bump(QByteArray body);
    QCoro::Task<QString> recall();
    QString withError(const QString& error) const;

    const KdsHub& m_hub;
    TimerSource& m_timers;
    QTcpServer m_listener;
    quint16 m_port = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane
