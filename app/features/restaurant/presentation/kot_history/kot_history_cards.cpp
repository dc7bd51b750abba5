/*
 * Builds the tally card and the ticket card from domain values, with wording and status colours
 * taken from the shared KOT text helpers. Both cards read their data once, while being
 * constructed, and have no way to update it; a change needs a new card. The ticket card makes its
 * header and its detail up front, and a tap on the header only shows or hides the detail. Its
 * buttons do no work themselves but call the callbacks held in m_actions.
 */
#include "features/restaurant/presentation/kot_history/kot_history_cards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_style_sheet.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/tap_gesture.h"
#include "features/kitchen/domain/kds_ticket.h"
#include "features/restaurant/domain/kot_ticket_json.h"
#include "features/restaurant/presentation/floor/floor_look.h"
#include "features/restaurant/presentation/kot_history/kot_history_texts.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

using C = KotHistoryColors;

// The name serves as both object name and style selector, so the border and background apply to
// the card and are not inherited by the labels inside it.
void styleCard(QFrame& card, const QString& name, const QColor& border) {
    card.setObjectName(name);
    card.setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                           .arg(name, styleColor(border, 0.35)));
}

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("kotHistoryRule"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("#kotHistoryRule { background: #E5E7EB; border: none; }"));
    return line;
}

// The row of a card that opens and closes it.
class TapRow final : public QWidget {
public:
    // The callback may be empty; the row then still takes taps but does nothing with them.
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this row the receiver of the matching release, which the gesture
    // needs to judge the tap.
    void mousePressEvent(QMouseEvent* event) override {
        m_tap.press(*event);
        event->accept();
    }
    // QWidget's own handler would treat the second press of a double click as another
    // mousePressEvent; this override tells the gesture what it really is.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_tap.doubleClick();
        event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The gesture decides from press and release together whether this was a tap, so not every
        // release toggles the card.
        if (m_tap.release(*event, *this) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

}  // namespace

// One balance check picks the border, the icon and the heading colour, so the three cannot
// disagree.
KotTallyCard::KotTallyCard(const KotTallyResult& tally, QWidget* parent) : QFrame(parent) {
    const QColor color = tally.isBalanced() ? C::green : C::red;
    styleCard(*this, QStringLiteral("kotTallyCard"), color);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(tally.isBalanced() ? AppIconKind::checkCircle : AppIconKind::warningTriangle, color, 22).pixmap(22, 22));
    auto* heading = floorLabel(kotTallyHeading(tally), this, color, 1.1, true);
    heading->setObjectName(QStringLiteral("kotTallyHeading"));
    auto* totals = floorLabel(kotTallyTotals(tally), this, C::grey, 0.9);
    totals->setObjectName(QStringLiteral("kotTallyTotals"));
    top->addWidget(icon);
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(totals);
    column->addLayout(top);
    // With nothing to compare, the card ends after its heading and totals, without a rule or an
    // empty table.
    if (tally.lines.isEmpty()) return;

    column->addWidget(rule(this));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // The name column takes all spare width, which keeps the three figure columns tight against
    // the right edge.
    grid->setColumnStretch(0, 1);
    // The third heading comes from the tally itself, because that column holds whatever the
    // kitchen's quantities are compared with.
    const QStringList heads{t(QStringLiteral("ITEM")), QStringLiteral("KOT"), t(tally.label).toUpper(), QStringLiteral("Δ")};
    for (int i = 0; i < heads.size(); ++i) {
        grid->addWidget(floorLabel(heads[i], this, C::grey, 0.8, true), 0, i, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    // Row 0 holds the headings, so the lines start at 1.
    int row = 1;
    for (const KotTallyLine& line : tally.lines) {
        // One ink for the whole line: a mismatch turns the name and all its figures red, and the
        // name bold as well.
        const QColor ink = line.isMatched() ? C::agreeing : C::red;
        auto* name = new QVBoxLayout;
        name->setSpacing(0);
        name->addWidget(floorLabel(line.name, this, ink, 1.0, !line.isMatched()));
        if (!line.note.isEmpty()) name->addWidget(floorLabel(line.note, this, C::grey, 0.85));
        grid->addLayout(name, row, 0);
        // Aligned to the top so the figures stay level with the name when a note adds a second
        // text row beneath it.
        grid->addWidget(floorLabel(kdsQtyText(line.kotQty), this, ink), row, 1, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(floorLabel(kdsQtyText(line.compareQty), this, ink), row, 2, Qt::AlignRight | Qt::AlignTop);
        auto* difference = floorLabel(kotTallyDifference(line), this, ink, 1.0, true);
        difference->setObjectName(QStringLiteral("kotTallyDifference"));
        grid->addWidget(difference, row, 3, Qt::AlignRight | Qt::AlignTop);
        ++row;
    }
    column->addLayout(grid);
}

// The session is needed only to decide whether the ticket offers actions; neither it nor the
// ticket is kept as a member.
KotHistoryTicketCard::KotHistoryTicketCard(const TableSession& session, const KotTicket& kot, Actions actions,
                                           QWidget* parent)
    : QFrame(parent), m_actions(std::move(actions)) {
    styleCard(*this, QStringLiteral("kotHistoryTicket"), QColor(0x94, 0xA3, 0xB8));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addWidget(header(kot));
    // The detail is built even though it starts closed, so isExpanded and setExpanded can rely on
    // m_detail once the constructor is done.
    m_detail = detail(session, kot);
    m_detail->setVisible(false);
    column->addWidget(m_detail);
}

// Asks isHidden, not isVisible: an open detail on a page that is not on screen is not visible, yet
// it still counts as expanded.
bool KotHistoryTicketCard::isExpanded() const { return !m_detail->isHidden(); }

void KotHistoryTicketCard::setExpanded(bool expanded) { m_detail->setVisible(expanded); }

QWidget* KotHistoryTicketCard::header(const KotTicket& kot) {
    // Reads the state at the time of the tap, so it also toggles correctly after a call to
    // setExpanded from outside.
    auto* row = new TapRow([this] { setExpanded(!isExpanded()); }, this);
    row->setObjectName(QStringLiteral("kotHistoryTicketHeader"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = floorLabel(kotHistoryTitle(kot), row, C::ink, 1.1, true);
    title->setObjectName(QStringLiteral("kotHistoryTicketTitle"));
    auto* subtitle = floorLabel(kotHistorySubtitle(kot), row, C::grey, 0.85);
    subtitle->setObjectName(QStringLiteral("kotHistoryTicketSubtitle"));
    subtitle->setWordWrap(true);
    text->addWidget(title);
    text->addWidget(subtitle);
    layout->addLayout(text, 1);

    // Text and colour of the chip both come from this shown status, the same one that decides on
    // the retry button in detail.
    const KotPrintStatus shown = kotShownStatus(kot);
    const QColor color = kotPrintStatusColor(shown);
    auto* chip = floorLabel(shownKotPrintStatus(shown).toUpper(), row, color, 0.8, true);
    chip->setObjectName(QStringLiteral("kotHistoryStatusChip"));
    chip->setStyleSheet(QStringLiteral("#kotHistoryStatusChip { background: %1; border-radius: 8px; padding: 3px 10px; }")
                            .arg(styleColor(color, 0.12)));
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    // Lets the mouse through the labels so that presses land on the row. It has to come after the
    // last label is made, since findChildren returns only those that exist by then.
    for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

// Lays out the lines, then the printer jobs, then the actions; the last two parts are left out
// when there is nothing to show.
QWidget* KotHistoryTicketCard::detail(const TableSession& session, const KotTicket& kot) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("kotHistoryTicketDetail"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    for (const KotTicketLine& line : kot.lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(floorLabel(kdsQtyText(line.quantity) + QStringLiteral("×"), box, C::ink, 1.0, true), 0, Qt::AlignTop);
        auto* what = new QVBoxLayout;
        what->setSpacing(0);
        what->addWidget(floorLabel(line.name, box, C::ink));
        // Note and category share one grey row. A note "no onion" in the category "Starters" reads
        // "no onion · Starters"; either one alone has no dot, and with neither the row is left
        // out.
        QStringList extras;
        if (!line.note.isEmpty()) extras.append(line.note);
        if (!line.category.isEmpty()) extras.append(line.category);
        if (!extras.isEmpty()) what->addWidget(floorLabel(extras.join(QStringLiteral(" · ")), box, C::grey, 0.85));
        row->addLayout(what, 1);
        QString status = kotPrepStatusWord(line.prepStatus);
        // The name of who readied the line is added only when known, so no dot trails behind the
        // bare status word.
        if (!line.readyBy.isEmpty()) status += QStringLiteral(" · ") + line.readyBy;
        auto* prep = floorLabel(status, box, kotPrepStatusColor(line.prepStatus), 0.9, true);
        prep->setObjectName(QStringLiteral("kotHistoryPrep"));
        row->addWidget(prep, 0, Qt::AlignTop);
        column->addLayout(row);
    }
    if (!kot.printerJobs.isEmpty()) {
        column->addWidget(rule(box));
        for (const KotPrinterJob& job : kot.printerJobs) {
            QString text = job.printerName + QStringLiteral(": ") + shownKotPrintStatus(job.printStatus);
            // A job without an error ends after its status; an error text goes through the same
            // translation call as the fixed texts.
            if (job.printError) text += QStringLiteral(" — ") + t(*job.printError);
            auto* line = floorLabel(text, box, C::grey, 0.85);
            line->setObjectName(QStringLiteral("kotHistoryPrinterJob"));
            line->setWordWrap(true);
            column->addWidget(line);
        }
    }
    // This check covers both buttons: a ticket that fails it gets no action row at all, even when
    // its print failed.
    if (kotOffersActions(session, kot)) {
        auto* actions = new QHBoxLayout;
        // Retry depends on a failed print, while cancel is there whenever actions are offered.
        if (kotShownStatus(kot) == KotPrintStatus::failed) {
            auto* retry = new QPushButton(t(QStringLiteral("Retry print")), box);
            retry->setObjectName(QStringLiteral("kotHistoryRetry"));
            retry->setIcon(appIcon(AppIconKind::receipt, AppPalette::primary(), 18));
            retry->setCursor(Qt::PointingHandCursor);
            retry->setProperty("buttonStyle", QStringLiteral("outlined"));
            // The lambda holds its own copy of the ticket, because the reference given to the
            // constructor need not live as long as the button. An unset callback makes the click
            // do nothing.
            connect(retry, &QPushButton::clicked, this, [this, kot] { if (m_actions.retry) m_actions.retry(kot); });
            actions->addWidget(retry);
        }
        // Keeps the cancel button at the right edge whether or not a retry button stands on the
        // left.
        actions->addStretch(1);
        auto* cancel = new QPushButton(t(QStringLiteral("Cancel KOT")), box);
        cancel->setObjectName(QStringLiteral("kotHistoryCancel"));
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
        // The single arg call fills both places marked %1, so text and border get the same red.
        cancel->setStyleSheet(QStringLiteral("#kotHistoryCancel { color: %1; border-color: %1; }").arg(C::red.name()));
        connect(cancel, &QPushButton::clicked, this, [this, kot] { if (m_actions.cancel) m_actions.cancel(kot); });
        actions->addWidget(cancel);
        column->addLayout(actions);
    }
    return box;
}

}  // namespace morvane
