// Kitchen order tickets.
#include "core/printer/receipt/kitchen_ticket_layout.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/printer/escpos/esc_pos_builder.h"
#include "core/printer/receipt/prominent_token.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// Three columns, used under an item for its wrapped title and its notes; they count towards the
// paper width.
const QString kIndent = QStringLiteral("   ");

// Expects text already in upper case and tests the beginning alone, so both TOKEN 7 and TKN7
// match.
bool startsWithToken(const QString& upper) {
    return upper.startsWith(QLatin1String("TOKEN")) || upper.startsWith(QLatin1String("TKN"));
}

// A line of plain text never runs past the paper: it is cut and marked with a point instead.
QString fitted(const QString& line, int width) {
    // The point takes the last column: at width 32 a line of 35 characters becomes 31 characters
    // and the point.
    return line.size() > width ? line.left(width - 1) + QLatin1Char('.') : line;
}

// Splits a note at dots, bars, semicolons and line breaks, and drops empty parts: "no onion; ;
// extra spicy" gives two parts. A comma does not split.
QStringList noteParts(const QString& note) {
    static const QRegularExpression kSeparators(QStringLiteral("\\s*[·•|;]\\s*|\\r?\\n"));
    QStringList parts;
    for (const QString& part : note.trimmed().split(kSeparators)) {
        const QString kept = part.trimmed();
        if (!kept.isEmpty()) parts.append(kept);
    }
    return parts;
}

// Bold covers the quantity and the first line of the title; wrapped lines below are plain. A blank
// name falls back to a general word, so the quantity never stands alone.
void writeItemLine(EscPosBuilder& builder, const KotTicketLine& line, int width, bool devanagari) {
    const QString prefix = Qty::format(line.quantity) + QStringLiteral(" x ");
    QString title = line.name.trimmed();
    if (title.isEmpty()) title = t("Item");
    builder.bold(true);
    // Bitmap text wraps by itself, so a Devanagari title is never cut.
    if (devanagari || needsThermalRaster(title)) {
        builder.text(prefix + title);
        builder.bold(false);
        return;
    }
    // The title gets what the quantity leaves: at width 32 the prefix "2 x " takes 4 columns and
    // leaves 28. The floor of 4 keeps room positive under a very long quantity, and clamp needs a
    // width of at least 4.
    const int room = std::clamp(width - int(prefix.size()), 4, width);
    const QStringList pieces = title.size() <= room ? QStringList{title} : KitchenTicketLayout::wrapWords(title, room);
    // wrapWords returns at least one piece even for odd input, which first() relies on.
    builder.text(prefix + pieces.first());
    builder.bold(false);
    for (qsizetype i = 1; i < pieces.size(); ++i) builder.text(fitted(kIndent + pieces[i], width));
}

// Each part of a note gets its own line. Unlike a title, a long plain part is cut, not wrapped.
void writeNote(EscPosBuilder& builder, const QString& note, int width, bool devanagari) {
    for (const QString& part : noteParts(note)) {
        const QString line = kIndent + part;
        builder.text(devanagari || needsThermalRaster(part) ? line : fitted(line, width));
    }
}

}  // namespace

// A given type wins over the label. With no type the label decides: none gives TAKEAWAY, "Token 7"
// gives TOKEN and "T4" gives DINE-IN.
QString KitchenTicketLayout::normalizeOrderType(const QString& orderType, const QString& tableLabel) {
    QString type = orderType.trimmed().toUpper();
    if (type.isEmpty()) {
        const QString label = tableLabel.trimmed().toUpper();
        if (label.isEmpty()) return QStringLiteral("TAKEAWAY");
        return startsWithToken(label) ? QStringLiteral("TOKEN") : QStringLiteral("DINE-IN");
    }
    if (type == QLatin1String("DINE IN")) return QStringLiteral("DINE-IN");
    if (type == QLatin1String("TAKE AWAY") || type == QLatin1String("TAKE-AWAY") || type == QLatin1String("PARCEL"))
        return QStringLiteral("TAKEAWAY");
    // Types not known here pass through in upper case, and formatKotLocation then treats them as
    // table orders.
    return type;
}

// Compares against the exact codes, so the type must have been through normalizeOrderType first.
QString KitchenTicketLayout::formatKotLocation(const QString& normalizedOrderType, const QString& tableLabel) {
    const QString label = tableLabel.trimmed();
    if (label.isEmpty())
        return normalizedOrderType == QLatin1String("DINE-IN") ? t(QStringLiteral("TABLE —")) : t(QStringLiteral("TOKEN —"));
    if (normalizedOrderType == QLatin1String("TAKEAWAY") || normalizedOrderType == QLatin1String("TOKEN")) {
        const QString upper = label.toUpper();
        // A label that already begins with the word is kept as it is, or "Token 7" would carry the
        // word twice; a bare "12" is put into the pattern.
        return startsWithToken(upper) ? upper : t(QStringLiteral("TOKEN %1")).arg(label);
    }
    // The word alone names no table of its own.
    if (tableCaption(label) == u"Table") return t(QStringLiteral("TABLE"));
    return t(QStringLiteral("TABLE %1")).arg(tableDetail(label).toUpper());
}

// Fills each line with as many words as fit. "Paneer Butter Masala" at width 13 gives "Paneer
// Butter" (6 + 1 + 6) and "Masala". Runs of blanks shrink to one, but text that already fits is
// returned untouched.
QStringList KitchenTicketLayout::wrapWords(const QString& text, int width) {
    // A width below 1 must leave here: the loop that cuts long words advances by width and would
    // not end at zero.
    if (text.size() <= width || width < 1) return {text};
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    QStringList lines;
    QString current;
    for (const QString& word : text.split(kBlanks, Qt::SkipEmptyParts)) {
        // A word wider than the line is cut into pieces, after the line in progress is closed to
        // keep the order. At width 4, "abcdefghij" gives "abcd", "efgh" and "ij", and the next
        // word starts a new line.
        if (word.size() > width) {
            if (!current.isEmpty()) lines.append(current);
            current.clear();
            for (qsizetype at = 0; at < word.size(); at += width) lines.append(word.mid(at, width));
        } else if (current.isEmpty()) {
            current = word;
        } else if (current.size() + 1 + word.size() <= width) {
            current += QLatin1Char(' ') + word;
        } else {
            lines.append(current);
            current = word;
        }
    }
    if (!current.isEmpty()) lines.append(current);
    // Overlong text made of blanks alone yields no words, so it is returned whole to keep the list
    // from being empty.
    return lines.isEmpty() ? QStringList{text} : lines;
}

namespace {

// An override replaces the ticket's own lines entirely, it does not add to them. The result is a
// reference, so the ticket and the options must outlive its use.
const QList<KotTicketLine>& printedLines(const KotTicket& ticket, const KitchenTicketOptions& options) {
    return options.linesOverride ? *options.linesOverride : ticket.lines;
}

// One name or note that needs raster asks for it on the whole ticket, since the builder takes this
// choice at construction. It must look at the same lines that drawTicket prints, hence
// printedLines in both.
EscPosBuilderOptions ticketBuilderOptions(const KotTicket& ticket, const KitchenTicketOptions& options) {
    const QList<KotTicketLine>& lines = printedLines(ticket, options);
    const bool anyWide = std::any_of(lines.begin(), lines.end(), [](const KotTicketLine& line) {
        return needsThermalRaster(line.name) || needsThermalRaster(line.note);
    });
    return {.forceRasterText = AppLanguageSettings::current().usesDevanagari() || anyWide};
}

// The ticket's headings are in the language of the screens, which the kitchen's slips follow as
// receipts do.
void drawTicket(EscPosBuilder& builder, PrinterPaperSize paper, const KotTicket& ticket,
                const KitchenTicketOptions& options) {
    const QList<KotTicketLine>& lines = printedLines(ticket, options);
    // Follows the language alone, so on a ticket rastered for one item the plain titles are still
    // wrapped by character count.
    const bool devanagari = AppLanguageSettings::current().usesDevanagari();
    const int width = paperCharsPerLine(paper);

    const QString orderType = KitchenTicketLayout::normalizeOrderType(options.orderType, options.tableLabel);
    const QString location = KitchenTicketLayout::formatKotLocation(orderType, options.tableLabel);
    // Padded to four digits, so 7 prints as 0007; a longer number is kept whole.
    const QString number = QString::number(ticket.kotNumber).rightJustified(4, QLatin1Char('0'));
    const QString time = shownTicketStamp(ticket.createdAt);

    builder.init();
    builder.align(EscPosAlign::center);
    builder.bold(true);
    builder.textSize({.large = true});
    // A move takes precedence over a void slip when both are set.
    const bool moved = !options.movedFrom.trimmed().isEmpty();
    builder.text(moved ? t("TABLE MOVED") : options.voidSlip ? t("VOID KOT") : t("KITCHEN ORDER"));
    builder.textSize();
    builder.bold(false);
    if (const QString station = options.stationName.trimmed(); !station.isEmpty()) builder.text(station.toUpper());

    builder.align(EscPosAlign::left);
    builder.bold(true);
    QString heading = QStringLiteral("KOT #%1").arg(number);
    // On a move the left side names the old place and the right side the new one, both worded by
    // the same order type, and no ticket number is printed in this line. Otherwise the caller's
    // ticket number replaces the padded KOT number.
    if (moved) heading = t(QStringLiteral("FROM %1")).arg(KitchenTicketLayout::formatKotLocation(orderType, options.movedFrom));
    else if (!options.ticketNo.trimmed().isEmpty()) heading = options.ticketNo.trimmed();
    builder.lineLeftRight(heading, location);
    builder.bold(false);
    if (!options.tokenNo.trimmed().isEmpty()) {
        writeProminentToken(builder, options.tokenNo);
        // Set again so that the lines below do not depend on the alignment the token block leaves
        // behind.
        builder.align(EscPosAlign::left);
    }
    // The type is one of the normalised codes or the order screen's own, looked up as it stands.
    builder.lineLeftRight(t(orderType), time);
    if (const QString waiter = options.waiterName.trimmed(); !waiter.isEmpty())
        builder.text(t(QStringLiteral("Staff: %1")).arg(waiter));
    builder.separator();

    // Each note follows directly under its own item, in the order of the list.
    for (const KotTicketLine& line : lines) {
        writeItemLine(builder, line, width, devanagari);
        writeNote(builder, line.note, width, devanagari);
    }
    builder.separator();
    builder.cut(2);
}

}  // namespace

// Shares drawTicket and the builder options with lines(), so a change to the layout reaches the
// printed bytes and the text lines together.
QByteArray KitchenTicketLayout::compose(PrinterPaperSize paper, const KotTicket& ticket,
                                        const KitchenTicketOptions& options) {
    EscPosBuilder builder(paper, ticketBuilderOptions(ticket, options));
    drawTicket(builder, paper, ticket, options);
    return builder.bytes();
}

QStringList KitchenTicketLayout::lines(PrinterPaperSize paper, const KotTicket& ticket,
                                       const KitchenTicketOptions& options) {
    EscPosBuilder builder(paper, ticketBuilderOptions(ticket, options));
    drawTicket(builder, paper, ticket, options);
    return builder.lines();
}

}  // namespace morvane
