// The kitchen display at a busy lunch: 200 open tickets (80 tables with a kitchen ticket each, 60
// guests' QR orders and 60 token bills among 2,000 bills of the day). Composing and publishing
// the board (goal: under 5 ms), one poll of "/kds" over loopback (under 1 ms), and the display
// window's app showing a changed board, from the counter's publication to its redrawn screen
// (under 50 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpSocket>

#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/domain/kds_board.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/pages/kds_external_app.h"

namespace {

using namespace morvane;

const QDateTime kNow = QDateTime::currentDateTime();

struct Lunch {
    QList<Bill> bills;
    QList<QrOrder> qrOrders;
    QList<TableSession> sessions;

    Lunch() {
        for (int t = 0; t < 80; ++t) {
            KotTicket kot{.id = QStringLiteral("k%1").arg(t), .kotNumber = t + 1, .createdAt = kNow.addSecs(-60 * t),
                          .printStatus = KotPrintStatus::printed};
            for (int l = 0; l < 4; ++l)
                kot.lines.append({.lineId = QStringLiteral("l%1").arg(l), .name = QStringLiteral("Thali %1").arg(l), .quantity = 2});
            sessions.append({.id = QStringLiteral("s%1").arg(t), .tableId = QStringLiteral("t%1").arg(t),
                             .tableLabel = QStringLiteral("T%1").arg(t + 1), .updatedAt = kNow, .kots = {kot}});
        }
        for (int q = 0; q < 60; ++q)
            qrOrders.append({.id = q + 1, .orderNo = QStringLiteral("QR-%1").arg(q + 1), .tableLabel = "T90",
                             .items = {{.name = "Lassi", .qty = 2}, {.name = "Dosa", .qty = 1}},
                             .createdAt = kNow.addSecs(-30 * q).toString(Qt::ISODate)});
        for (int b = 0; b < 2'000; ++b) {
            Bill bill{.id = QStringLiteral("b%1").arg(b), .createdAt = kNow.addSecs(-10 * b),
                      .items = {{.productId = "p1", .name = "Coffee", .quantity = 1}, {.productId = "p2", .name = "Vada", .quantity = 2}}};
            if (b < 60) bill.tokenNo = QString::number(b + 1);
            bills.append(bill);
        }
    }
    QList<KdsTicket> board(int round) const {
        // One ticket a round moves on, so each publication is a changed board.
        QHash<QString, QString> statuses{{kdsBillKey(QStringLiteral("b%1").arg(round % 60)), "preparing"}};
        return KdsBoard::compose(bills, qrOrders, sessions, statuses, kNow);
    }
};

void BM_KdsComposeAndPublish(benchmark::State& state) {
    const Lunch lunch;
    KdsHub hub;
    int round = 0;
    for (auto _ : state) hub.set("kitchen", lunch.board(++round), "Annapurna");
    state.counters["tickets"] = double(hub.tickets().size());
    state.SetLabel("200 open tickets, 2,000 bills today; goal under 5 ms");
}
BENCHMARK(BM_KdsComposeAndPublish)->Unit(benchmark::kMillisecond);

void BM_KdsPollAnswered(benchmark::State& state) {
    const Lunch lunch;
    KdsHub hub;
    hub.set("kitchen", lunch.board(1), "Annapurna");
    KdsServer server(hub);
    server.ensure();
    const QByteArray request = "GET /kds HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n\r\n";
    qsizetype bytes = 0;
    for (auto _ : state) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        socket.write(request);
        QByteArray answer;
        while (socket.state() != QAbstractSocket::UnconnectedState) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            answer += socket.readAll();
        }
        bytes = answer.size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel("one poll of 200 tickets, connection included; goal under 1 ms");
}
BENCHMARK(BM_KdsPollAnswered)->Unit(benchmark::kMicrosecond);

void BM_KdsDisplayShowsAChangedBoard(benchmark::State& state) {
    const Lunch lunch;
    KdsHub hub;
    KdsServer server(hub);
    server.ensure();
    KdsExternalApp display(server.port(), {.pollMs = 1, .stallMs = 2'000});
    display.resize(1920, 1080);
    display.show();
    int round = 0;
    // The board the screen already shows, laid out and drawn to the last card: what is timed is
    // the change to the next one, not what is left of the first showing.
    hub.set("kitchen", lunch.board(++round), "Annapurna");
    while (display.lastBody() != hub.json()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (int settling = 0; settling < 3; ++settling) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    display.repaint();
    for (auto _ : state) {
        hub.set("kitchen", lunch.board(++round), "Annapurna");
        while (display.lastBody() != hub.json()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        display.repaint();
    }
    state.SetLabel("publication to the redrawn 1920x1080 screen, 200 tickets; goal under 50 ms");
}
BENCHMARK(BM_KdsDisplayShowsAChangedBoard)->Unit(benchmark::kMillisecond);

}  // namespace
