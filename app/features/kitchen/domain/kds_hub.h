// The one current snapshot of the kitchen display: the tickets for the kitchen page of this
// window, and the same as JSON text for the display window, which reads it over loopback. The
// revision moves only when the text really changed.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <string>

#include "core/utils/value_notifier.h"
#include "features/kitchen/domain/kds_ticket.h"

namespace morvane {

class KdsHub final {
public:
    static inline const QString kInitialJson = QStringLiteral(R"({"shop":"Kitchen","mode":"customer","lang":"en","tickets":[]})");

    // `mode` is "kitchen" (the kitchen columns) or "customer" (the order board); `lang` is the
    // code of the language of the counter's screens ("en", "hi", "mr"), which the display
    // window shows too.
    void set(const QString& mode, const QList<KdsTicket>& tickets, const QString& shop,
             const QString& lang = QStringLiteral("en"));

    const QList<KdsTicket>& tickets() const { return m_tickets; }
    // {"shop", "mode", "lang", "tickets"} without blanks.
    const QString& json() const { return m_json; }

    ValueNotifier<int> revision{0};

private:
    struct WrittenTicket {
        KdsTicket ticket;
        std::string text;  // its JSON without blanks
    };

    QList<KdsTicket> m_tickets;
    QString m_json = kInitialJson;
    std::string m_text = kInitialJson.toStdString();   // m_json in UTF-8
    QHash<QString, WrittenTicket> m_written;          // by id: the tickets of the last snapshot

};

}  // namespace morvane
