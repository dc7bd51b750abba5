// The display window's whole app: it polls the counter's loopback server for the board, shows
// the kitchen columns or the guests' order board as the board's mode says, and sends the
// kitchen's bumps and recalls back. It keeps nothing of its own beyond what it shows. A poll
// starts only once the last one has ended, and one that receives nothing for the stall time
// counts as failed, so a counter that accepts and then hangs never piles requests up.
#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <optional>

#include "features/kitchen/domain/kds_ticket.h"

class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;

namespace morvane {

struct KdsExternalTiming {
    int pollMs = 500;
    int stallMs = 2'000;  // no bytes for this long: the counter is not answering
};

class KdsCustomerBoard;
class KdsExpoView;

class KdsExternalApp final : public QWidget {
    Q_OBJECT

public:
    // `port` is the counter's loopback server; 0 or less: not connected, and nothing is sent.
    explicit KdsExternalApp(int port, KdsExternalTiming timing = {}, QWidget* parent = nullptr);

    // The port after the first "kds" argument, read as a decimal number; 0 when there is none.
    static int portFromArguments(const QStringList& arguments);

    const QString& lastBody() const { return m_lastBody; }
    bool connected() const { return m_connected; }
    const QString& mode() const { return m_mode; }
    const QList<KdsTicket>& tickets() const { return m_tickets; }
    const QString& error() const { return m_error; }

private:
    void poll();
    void polled(QNetworkReply* reply);
    void post(const QString& path, const std::optional<nlohmann::ordered_json>& body);
    QNetworkRequest requestTo(const QString& path) const;
    void apply(const QString& text);
    void disconnected();
    void showState();
    QWidget* kitchenBar();
    // The kitchen page with its bar and columns, and the customers' board, in the language of the
    // screens; sets m_expo, m_board and the bar's labels.
    QStackedWidget* makePages();
    // Shows the language the counter's snapshot names ("en", "hi", "mr").
    void followLanguage(const QString& code);

    int m_port;
    KdsExternalTiming m_timing;
    QNetworkAccessManager m_network;
    QTimer m_pollTimer;
    bool m_polling = false;

    QString m_shop;
    QString m_mode = QStringLiteral("customer");
    QList<KdsTicket> m_tickets;
    QString m_error;
    bool m_connected = false;
    bool m_showServed = false;
    QString m_lastBody;

    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_shopName = nullptr;
    QLabel* m_dot = nullptr;
    QLabel* m_connection = nullptr;
    QPushButton* m_servedToggle = nullptr;
    KdsExpoView* m_expo = nullptr;
    KdsCustomerBoard* m_board = nullptr;
};

}  // namespace morvane
