/*
 * Shows the counter's board in a window and sends the kitchen's actions back over loopback HTTP.
 * Polls and answers to actions both bring a whole snapshot, which apply turns into fields and
 * showState draws. A poll whose body equals the last plain one is not parsed again, and a failed
 * poll changes only the connection mark, while a failed action raises the banner. A change of
 * language builds the pages anew, so they hold no state that the fields do not.
 */
#include "features/kitchen/presentation/pages/kds_external_app.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

#include "core/utils/bounded_json.h"
#include "features/kitchen/presentation/widgets/kds_customer_board.h"
#include "features/kitchen/presentation/widgets/kds_expo_view.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Kept untranslated; post runs it through t() when an action fails, so the banner takes the
// language in use at that moment.
const QString kWaiting = QStringLiteral("Waiting for the counter");

// Malformed UTF-8 is a failed read, not a board.
std::optional<QString> utf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes an error, where a decoder with
    // state would hold it back for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in the conversion to QString, so the type must be spelled out: with auto,
    // hasError below would be asked before anything was decoded.
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// Gives the "#rrggbb" form that style sheets take; the alpha part is dropped.
QString colour(const QColor& colour) { return colour.name(); }

}  // namespace

KdsExternalApp::KdsExternalApp(int port, KdsExternalTiming timing, QWidget* parent)
    : QWidget(parent), m_port(port), m_timing(timing) {
    setObjectName(QStringLiteral("kdsExternalApp"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, KdsStyle::kBackground);
    dark.setColor(QPalette::WindowText, KdsStyle::kText);
    setPalette(dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Without a port only this label is made. The banner, the pages and their labels stay null and
    // the timer is never started, so showState must not be reached in this state; poll and post
    // return early for the same port.
    if (m_port < 1) {
        auto* alone = new QLabel(t(QStringLiteral("This display is not connected to the counter.")), this);
        alone->setObjectName(QStringLiteral("kdsNotConnected"));
        alone->setAlignment(Qt::AlignCenter);
        alone->setFont(KdsStyle::font(font(), 22, QFont::DemiBold));
        layout->addWidget(alone);
        return;
    }

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("kdsBanner"));
    // The selector names the banner itself, so the red background does not spread to the label and
    // button inside it.
    m_banner->setStyleSheet(QStringLiteral("#kdsBanner { background: %1; }").arg(colour(KdsStyle::kRed)));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 8, 8, 8);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("kdsBannerText"));
    // The text can come from the counter's snapshot, so any markup in it is shown as plain
    // characters.
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setFont(KdsStyle::font(font(), 16, QFont::Bold));
    auto* closeBanner = new QPushButton(QStringLiteral("✕"), m_banner);
    closeBanner->setObjectName(QStringLiteral("kdsBannerClose"));
    closeBanner->setFlat(true);
    // Clears only the error. The board stays as it is, and a poll that brings the same body does
    // not bring the banner back.
    connect(closeBanner, &QPushButton::clicked, this, [this] {
        m_error.clear();
        showState();
    });
    bannerRow->addWidget(m_bannerText, 1);
    bannerRow->addWidget(closeBanner);
    layout->addWidget(m_banner);

    // The pages must exist before the first showState, which writes into their labels.
    m_pages = makePages();
    layout->addWidget(m_pages, 1);

    m_network.setProxy(QNetworkProxy::NoProxy);  // the counter is on this machine
    showState();
    m_pollTimer.setInterval(m_timing.pollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &KdsExternalApp::poll);
    // Asks at once, so the first board does not wait for a full interval. If that request is still
    // open when the timer fires, m_polling skips the tick.
    poll();
    m_pollTimer.start();
}

QStackedWidget* KdsExternalApp::makePages() {
    auto* kitchen = new QWidget(this);
    auto* kitchenLayout = new QVBoxLayout(kitchen);
    kitchenLayout->setContentsMargins(0, 0, 0, 0);
    kitchenLayout->setSpacing(0);
    kitchenLayout->addWidget(kitchenBar());
    m_expo = new KdsExpoView({.bump = [this](const KdsTicket& ticket) { post(QStringLiteral("/kds/bump"), ticket.toJson()); },
                              .line =
                                  [this](const KdsTicket& ticket, const KdsLine& line) {
                                      // A line's bump goes to the same path as a ticket's and
                                      // sends the whole ticket too; the added bumpLine member
                                      // tells them apart.
                                      nlohmann::ordered_json body = ticket.toJson();
                                      body["bumpLine"] = line.id.toStdString();
                                      post(QStringLiteral("/kds/bump"), body);
                                  }},
                             &QDateTime::currentDateTime, kitchen);
    m_expo->setObjectName(QStringLiteral("kdsExpoView"));
    kitchenLayout->addWidget(m_expo, 1);
    m_board = new KdsCustomerBoard(&QDateTime::currentDateTime, this);
    m_board->setObjectName(QStringLiteral("kdsCustomerBoard"));
    auto* pages = new QStackedWidget(this);
    // The order is used by showState: index 0 is the customers' board and index 1 the kitchen.
    pages->addWidget(m_board);
    pages->addWidget(kitchen);
    return pages;
}

// Called from apply before the new fields are set. The pages it makes are empty until the
// showState at the end of apply fills them.
void KdsExternalApp::followLanguage(const QString& code) {
    const AppLang lang = AppLang::fromCode(code);
    // Most snapshots name the language already shown; returning here keeps the pages from being
    // rebuilt for each of them.
    if (lang == AppLanguageSettings::current()) return;
    // This window keeps no settings of its own: it shows the counter's language for as long as it
    // runs, and makes its pages anew in it.
    AppLanguageSettings::listenable().setValue(lang);
    // Must follow the change of language above, because the texts are translated while the pages
    // are being built.
    QStackedWidget* old = m_pages;
    m_pages = makePages();
    // replaceWidget hands back the old layout item, which then belongs to the caller; deleting it
    // does not delete the old pages.
    delete layout()->replaceWidget(old, m_pages);  // the old page's place in the layout
    // Taken out of the window at once, so a lookup by name finds only the new widgets; the
    // deletion itself waits for the event loop.
    old->setParent(nullptr);
    old->deleteLater();
}

int KdsExternalApp::portFromArguments(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("kds"));
    if (at < 0 || at + 1 >= arguments.size()) return 0;
    bool ok = false;
    const int port = arguments[at + 1].toInt(&ok, 10);
    // A negative number is returned as it stands, and the constructor treats anything below 1 as
    // not connected. "kds tv" gives 0, since "tv" is no number.
    return ok ? port : 0;
}

QWidget* KdsExternalApp::kitchenBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("kdsKitchenBar"));
    bar->setStyleSheet(QStringLiteral("#kdsKitchenBar { background: %1; } QLabel { color: %2; }")
                           .arg(colour(KdsStyle::kSurface), colour(KdsStyle::kText)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    m_shopName = new QLabel(bar);
    m_shopName->setObjectName(QStringLiteral("kdsShop"));
    m_shopName->setTextFormat(Qt::PlainText);
    m_shopName->setFont(KdsStyle::font(font(), 24, QFont::Black));
    m_dot = new QLabel(bar);
    // A fixed 12 pixel square; with the 6 pixel radius set in showState it is drawn as a circle.
    m_dot->setFixedSize(12, 12);
    m_connection = new QLabel(bar);
    m_connection->setObjectName(QStringLiteral("kdsConnection"));
    auto* recall = kdsBarButton(t(QStringLiteral("Recall")), QStringLiteral("kdsRecall"), bar);
    connect(recall, &QPushButton::clicked, this, [this] { post(QStringLiteral("/kds/recall"), std::nullopt); });
    m_servedToggle = kdsBarButton(QString(), QStringLiteral("kdsServedToggle"), bar);
    m_servedToggle->setCheckable(true);  // checked while served tickets show
    // Showing served tickets is this window's own choice and sends nothing. The field, not the
    // button, holds it, so it survives a rebuild of the pages.
    connect(m_servedToggle, &QPushButton::clicked, this, [this] {
        m_showServed = !m_showServed;
        showState();
    });
    row->addWidget(m_shopName);
    row->addSpacing(16);
    row->addWidget(m_dot);
    row->addWidget(m_connection);
    row->addStretch(1);
    row->addWidget(recall);
    row->addWidget(m_servedToggle);
    return bar;
}

QNetworkRequest KdsExternalApp::requestTo(const QString& path) const {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    // Ends a request that moves no data for this long. It then finishes with an error, which is
    // what releases m_polling after a counter hangs.
    request.setTransferTimeout(m_timing.stallMs);
    return request;
}

void KdsExternalApp::poll() {
    if (m_port < 1 || m_polling) return;
    m_polling = true;
    QNetworkReply* reply = m_network.get(requestTo(QStringLiteral("/kds")));
    // With this window as the context, the callback is dropped if the window is destroyed first.
    // deleteLater leaves the reply readable for polled, and m_polling is cleared first so that the
    // next tick may ask again whatever polled finds.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_polling = false;
        polled(reply);
    });
}

void KdsExternalApp::polled(QNetworkReply* reply) {
    // An HTTP error status counts here too, so a poll, unlike an action, never reads the body of a
    // refusal.
    if (reply->error() != QNetworkReply::NoError) return disconnected();
    const std::optional<QString> body = utf8(reply->readAll());
    if (!body) return disconnected();
    if (*body != m_lastBody) {
        try {
            apply(*body);
        } catch (const std::exception&) {
            disconnected();
        }
        return;
    }
    // The same board after an outage: the tickets shown are still right, so only the connection
    // mark needs drawing.
    if (!m_connected) {
        m_connected = true;
        showState();
    }
}

void KdsExternalApp::disconnected() {
    // Redraws only on the change from connected, not on every failed poll. The last tickets stay
    // on screen.
    if (!m_connected) return;
    m_connected = false;
    showState();
}

void KdsExternalApp::post(const QString& path, const std::optional<nlohmann::ordered_json>& body) {
    if (m_port < 1) return;
    QNetworkRequest request = requestTo(path);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    // An action without a body, such as recall, still sends an empty JSON object to match its
    // content type.
    QNetworkReply* reply = m_network.post(request, body ? QByteArray::fromStdString(body->dump()) : QByteArrayLiteral("{}"));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Refusals come as a board with its reason; only a counter that did not answer is waited for.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const std::optional<QString> text = answered ? utf8(reply->readAll()) : std::nullopt;
        try {
            // Thrown inside the try so that no answer, broken UTF-8 and an unreadable board all
            // end in the same waiting banner. Whether the counter counts as connected is left to
            // the polls.
            if (!text) throw std::runtime_error("no answer");
            apply(*text);
        } catch (const std::exception&) {
            m_error = t(kWaiting);
            showState();
        }
    });
}

void KdsExternalApp::apply(const QString& text) {
    const std::expected<nlohmann::ordered_json, JsonReadFault> read = readBoundedJson(text.toUtf8());
    if (!read) throw std::invalid_argument("the display's snapshot " + jsonReadFaultText(read.error()).toStdString());
    const nlohmann::ordered_json& snapshot = *read;
    if (!snapshot.is_object()) return;
    // Read into a local list first, so a ticket that throws leaves the shown board and m_lastBody
    // untouched. A missing or wrong "tickets" member gives an empty list, and entries that are not
    // objects are skipped.
    QList<KdsTicket> tickets;
    if (const auto list = snapshot.find("tickets"); list != snapshot.end() && list->is_array())
        for (const auto& ticket : *list)
            if (ticket.is_object()) tickets.append(KdsTicket::fromJson(ticket));
    const QString error = kdsMemberText(snapshot, "error");
    // A snapshot with an error is not remembered. Say plain board A is shown and a recall is
    // refused with board E: the next poll brings A, equal to m_lastBody, so it is skipped and E's
    // banner stays until it is closed or the board changes.
    if (error.isEmpty()) m_lastBody = text;
    // A counter of an older version says no language: the window keeps the one it shows.
    if (const QString lang = kdsMemberText(snapshot, "lang"); !lang.isEmpty()) followLanguage(lang);
    m_shop = kdsMemberText(snapshot, "shop");
    // Presence is tested first because reading a missing key from a const object is undefined. A
    // missing or null mode means the customers' board.
    m_mode = snapshot.contains("mode") && !snapshot["mode"].is_null() ? kdsMemberText(snapshot, "mode") : QStringLiteral("customer");
    m_tickets = std::move(tickets);
    m_connected = true;
    m_error = error;
    showState();
}

void KdsExternalApp::showState() {
    m_banner->setVisible(!m_error.isEmpty());
    m_bannerText->setText(m_error);
    const bool kitchen = m_mode == QLatin1String("kitchen");
    if (kitchen) {
        // A name of blanks alone counts as none, and the translated "KITCHEN" stands in for it.
        const QString shop = m_shop.trimmed();
        m_shopName->setText(shop.isEmpty() ? t(QStringLiteral("KITCHEN")) : shop);
        m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                 .arg(colour(m_connected ? KdsStyle::kGreen : KdsStyle::kRed)));
        m_connection->setText(m_connected ? t(QStringLiteral("Live")) : t(QStringLiteral("Reconnecting")));
        m_servedToggle->setText(m_showServed ? t(QStringLiteral("Hide served")) : t(QStringLiteral("Served")));
        m_servedToggle->setChecked(m_showServed);
        m_expo->setTickets(m_tickets, m_showServed);
    } else {
        m_board->setBoard(m_shop, m_tickets);
    }
    // Switches after the page has been filled, so it does not come up with old contents. Only the
    // page in use is filled; the other catches up here when the mode changes.
    m_pages->setCurrentIndex(kitchen ? 1 : 0);
}

}  // namespace morvane
