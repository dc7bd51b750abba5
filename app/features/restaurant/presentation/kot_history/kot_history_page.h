// "/tables/kot-history": every kitchen ticket of one table session, newest first, under a tally of
// what the kitchen was sent against what is ordered; a failed print can be sent again and a
// ticket cancelled with the manager's approval. It follows the floor and draws itself again only
// when its own session changed.
#pragma once

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/printer/models/print_job.h"
#include "core/sync/pull_to_refresh.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_session.h"

class QLabel;
class QVBoxLayout;

namespace morvane {

class RestaurantBloc;

class KotHistoryPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kRoute = QStringLiteral("/tables/kot-history");

    struct Services {
        RestaurantBloc& floor;  // outlives the page
        PageNavigation navigation;
        // Prints the ticket's failed or waiting printer jobs again.
        std::function<QCoro::Task<PrintJobResult>(KotTicket, TableSession)> retryPrint;
        std::function<QCoro::Task<bool>(QWidget* context, QString action)> requireManagerPin;
        PullToRefreshServices refresh;
    };

    // `day`: around when the session ended (a bill's day), to find one that left the floor.
    KotHistoryPage(Services services, QString sessionId, QDate day = {}, QWidget* parent = nullptr);

    // The location that opens the history of `sessionId`, with the day to look around.
    static QString locationFor(const QString& sessionId, const QDate& day = {});

private:
    void follow();
    void build();
    QWidget* titleBar();
    QWidget* body(const TableSession& session);
    QCoro::Task<> retry(KotTicket kot);
    QCoro::Task<> cancel(KotTicket kot);

    Services m_services;
    QString m_sessionId;
    std::optional<TableSession> m_shown;  // as last drawn
    bool m_keptByDay = false;             // read from the kept days: the floor's changes never touch it
    QVBoxLayout* m_root = nullptr;
    QWidget* m_content = nullptr;
};

}  // namespace morvane
