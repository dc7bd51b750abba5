// The kitchen order ticket (and its void slip) as the kitchen printer prints it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/printer/models/printer_paper_size.h"
#include "features/restaurant/domain/kot_ticket.h"

namespace morvane {

struct KitchenTicketOptions {
    std::optional<QList<KotTicketLine>> linesOverride{};  // printed in place of the ticket's lines
    QString orderType{};                                  // as the order screen names it; may be empty
    QString stationName{};                                // the kitchen station, printed under the title
    QString tableLabel{};
    QString tokenNo{};
    bool voidSlip = false;  // the units taken back from the kitchen
    QString waiterName{};
    // A move slip: the table the order left; the lines are what the kitchen still brings to it.
    QString movedFrom{};
    // Printed in place of the KOT number, for a ticket that is no table's own ("QR 17").
    QString ticketNo{};
};

class KitchenTicketLayout final {
public:
    KitchenTicketLayout() = delete;

    // A whole ticket is drawn as bitmaps in Hindi and Marathi, or when any line's name or note
    // needs it; it always uses the normal text size, whatever the bill font. Every slip ends with
    // a cut, so two tickets never run into one another on the kitchen's paper.
    static QByteArray compose(PrinterPaperSize paper, const KotTicket& ticket, const KitchenTicketOptions& options);
    // The texts of that ticket's lines (EscPosBuilder::lines): what a Hindi or Marathi ticket,
    // drawn as pictures, says.
    static QStringList lines(PrinterPaperSize paper, const KotTicket& ticket, const KitchenTicketOptions& options);

    // "DINE-IN", "TAKEAWAY", "TOKEN" or the order type in capitals; an empty type is decided by
    // the table label.
    static QString normalizeOrderType(const QString& orderType, const QString& tableLabel);
    // "TABLE 5", "TOKEN 12", or "TABLE —" / "TOKEN —" without a label, in the language of the
    // screens; for a normalised order type.
    static QString formatKotLocation(const QString& normalizedOrderType, const QString& tableLabel);
    // Greedy word wrap in which a word longer than the width is cut into pieces of the width.
    static QStringList wrapWords(const QString& text, int width);
};

}  // namespace morvane
