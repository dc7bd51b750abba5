/*
 * Builds the floor's modal sheets and turns what the user does on each into the result of a
 * coroutine. The path is the same throughout: a column of widgets is built, openSheet puts it on a
 * ModalSheet and lets the caller wire the buttons, a button stores its answer in shared state and
 * closes the sheet, and the coroutine wakes on the closed signal and returns that state. The
 * answer has to be stored before close(), because closing is what lets the coroutine go on. A
 * sheet closed without an answer yields nullopt or false, and so does a missing host. No table or
 * session is changed here; acting on the result is left to the caller.
 */
#include "features/restaurant/presentation/floor/floor_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/billing/qty.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/floor/floor_look.h"
#include "features/restaurant/presentation/floor/table_run_timer.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Turns word wrap on, so long translations grow downwards instead of widening the sheet. A label
// that must stay on one line, such as the status pill, switches it off again afterwards.
QLabel* plainLabel(const QString& value, QWidget* parent, QRgb color = AppFixedColors::kText, double scale = 1.0,
                   bool bold = false) {
    QLabel* label = floorLabel(value, parent, AppFixedColors::color(color), scale, bold);
    label->setWordWrap(true);
    return label;
}

// QColor::name() gives the #RRGGBB form that style sheets accept; it carries no alpha.
QString tintName(const QColor& color, double share) {
    return tint(color, share).name();
}

// The name is both the object name and the id in the style selector, so the rule reaches this
// button and not its neighbours. Whoever restyles the button later has to use the same name in the
// new rule.
QPushButton* outlinedButton(const QString& label, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: white; color: #1F2937; border: 1px solid #D1D5DB;"
                                         " border-radius: 8px; font-weight: 600; padding: 0 16px; }")
                              .arg(name));
    return button;
}

// "Label  −  n  +", the number kept within its bounds.
QWidget* stepper(const QString& label, std::shared_ptr<int> value, int low, int high, const QString& name,
                 QWidget* parent) {
    // The count lives in a shared_ptr because the coroutine reads it after the sheet has closed,
    // when these widgets may be gone. The bounds must satisfy low <= high, as std::clamp requires.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(plainLabel(label, row, AppFixedColors::kText, 1.05, true), 1);
    auto* minus = outlinedButton(QStringLiteral("−"), name + QStringLiteral("Minus"), row);
    // A bare sign says little to a screen reader, so each button is given a name that includes the
    // label.
    minus->setAccessibleName(t(QStringLiteral("Decrease %1")).arg(label));
    auto* shown = plainLabel(QString::number(*value), row, AppFixedColors::kText, 1.2, true);
    shown->setObjectName(name + QStringLiteral("Value"));
    shown->setAlignment(Qt::AlignCenter);
    shown->setMinimumWidth(44);
    auto* plus = outlinedButton(QStringLiteral("+"), name + QStringLiteral("Plus"), row);
    plus->setAccessibleName(t(QStringLiteral("Increase %1")).arg(label));
    // Clamps after the step, so a press at a bound changes nothing: with bounds 1 to 20, a minus
    // at 1 gives clamp(0) = 1. The starting value is not clamped, so one outside the bounds is
    // shown as it is and comes inside on the first press: from 0 with bounds 1 to 30, both plus
    // and minus lead to 1.
    const auto move = [value, low, high, shown](int by) {
        *value = std::clamp(*value + by, low, high);
        shown->setText(QString::number(*value));
    };
    // The row is the context object, so both connections end with it and the raw pointer to the
    // number label is not used after the row is destroyed.
    QObject::connect(minus, &QPushButton::clicked, row, [move] { move(-1); });
    QObject::connect(plus, &QPushButton::clicked, row, [move] { move(1); });
    line->addWidget(minus);
    line->addWidget(shown);
    line->addWidget(plus);
    return row;
}

// Made without a parent, since the sheet does not exist yet; openSheet hands the widget over to
// it. The margins are zero, so the space around the content is not set here.
QWidget* sheetContent(const QString& name) {
    auto* content = new QWidget;
    content->setObjectName(name);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return content;
}

// The cast is unchecked and holds only for widgets made by sheetContent, which gives them a
// QVBoxLayout.
QVBoxLayout* columnOf(QWidget* content) {
    return static_cast<QVBoxLayout*>(content->layout());
}

// Shows `content` on a sheet over `host`; `wire` connects its buttons to the sheet. Not a
// coroutine itself: GCC 12 destroys the temporaries of a co_await expression twice, so the sheet
// is opened in a plain statement and then awaited.
ModalSheet* openSheet(QWidget* host, QWidget* content, const QString& title, const QString& name,
                      const std::function<void(ModalSheet*)>& wire) {
    // The built-in OK button is turned off because each sheet brings its own buttons, which also
    // fill in the answer.
    auto* sheet = new ModalSheet(host, content, {.title = title, .okButton = false, .heightShare = 0.92});
    sheet->setObjectName(name);
    // Called once and before this function returns. Callers rely on that when they pass a lambda
    // that captures their locals by reference; the button handlers set up inside it run later and
    // so capture by value.
    wire(sheet);
    return sheet;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point to a
// new icon without a glyph. The empty string after it is reached only by a value outside the enum.
QString actionGlyph(SheetActionIcon icon) {
    switch (icon) {
        case SheetActionIcon::play: return QStringLiteral("▶");
        case SheetActionIcon::event: return QStringLiteral("📅");
        case SheetActionIcon::replay: return QStringLiteral("↺");
        case SheetActionIcon::history: return QStringLiteral("🕘");
        case SheetActionIcon::close: return QStringLiteral("✕");
        case SheetActionIcon::checkCircle: return QStringLiteral("✔");
        case SheetActionIcon::playCircle: return QStringLiteral("⏯");
        case SheetActionIcon::addToCart: return QStringLiteral("🛒");
        case SheetActionIcon::meetingRoom: return QStringLiteral("🚪");
        case SheetActionIcon::grill: return QStringLiteral("🔥");
        case SheetActionIcon::receipt: return QStringLiteral("🧾");
        case SheetActionIcon::pauseCircle: return QStringLiteral("⏸");
        case SheetActionIcon::swap: return QStringLiteral("⇄");
        case SheetActionIcon::merge: return QStringLiteral("⤵");
        case SheetActionIcon::split: return QStringLiteral("⑂");
        case SheetActionIcon::person: return QStringLiteral("👤");
        case SheetActionIcon::note: return QStringLiteral("📝");
        case SheetActionIcon::remove: return QStringLiteral("🗑");
    }
    return {};
}

// The whole row is one push button with labels laid out inside it, so it gets keyboard focus and a
// click signal like any button. Its object name is "tableSheet_" plus the action key, for example
// "tableSheet_resume", and the style rule selects by that name.
QWidget* actionRow(const SheetAction& action, QWidget* parent, std::function<void()> onTap) {
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("tableSheet_") + action.id);
    // The row's words are labels inside it; a screen reader hears them as the button's own.
    row->setAccessibleName(action.label);
    if (action.hint) row->setAccessibleDescription(*action.hint);
    row->setCursor(Qt::PointingHandCursor);
    // The height is set by hand because a button takes its size hint from its own text and icon,
    // which are empty here, and not from the layout inside it. A second line of text needs the
    // taller value.
    row->setMinimumHeight(action.hint ? 58 : 48);
    const QColor accent = AppPalette::primary();
    // The primary row gets a light tint of the accent colour and its icon tile a stronger one,
    // 0.10 against 0.18, so the tile still stands out from the row.
    const QString ground = action.primary ? tintName(accent, 0.10) : QStringLiteral("#FFFFFF");
    row->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid #E5E7EB; border-radius: 10px;"
                                      " text-align: left; } QPushButton#%1:hover { border-color: #9CA3AF; }")
                           .arg(row->objectName(), ground));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 12, 6);
    line->setSpacing(12);
    const QRgb red = AppFixedColors::kError;
    // Danger is tested before primary, so a row with both flags would have a red icon on a tinted
    // ground.
    const QColor iconColor = action.danger ? QColor(red) : action.primary ? accent : QColor(AppFixedColors::kText);
    auto* icon = new QLabel(actionGlyph(action.icon), row);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(34, 34);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; color: %2; font-size: 16px;")
                            .arg(action.primary ? tintName(accent, 0.18) : QStringLiteral("#FFFFFF"), iconColor.name()));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* label = plainLabel(action.label, row, action.danger ? red : AppFixedColors::kText, 1.0, true);
    // Lets presses on the words fall through to the button beneath, so the text is part of the tap
    // area. The hint and the chevron need the same.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
    if (action.hint) {
        QLabel* hint = plainLabel(*action.hint, row, AppFixedColors::kSecondaryText, 0.85);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(hint);
    }
    line->addLayout(texts, 1);
    QLabel* chevron = plainLabel(QStringLiteral("›"), row, AppFixedColors::kSecondaryText, 1.4);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(chevron);
    // With the row as context the callback lives no longer than the row. It is moved in, so onTap
    // must not be used after this line.
    QObject::connect(row, &QPushButton::clicked, row, std::move(onTap));
    return row;
}

// Stacks a glyph, a ready-made value widget and a caption. The value is passed as a QWidget so
// that the running timer can stand in the same place as a plain label.
QWidget* statColumn(const QString& glyph, const QString& caption, QWidget* value, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* icon = plainLabel(glyph, box, AppFixedColors::kSecondaryText);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    // Callers create the value as a child of the summary panel; moving it into the box makes it
    // part of this column and ties its lifetime to the box.
    value->setParent(box);
    column->addWidget(value, 0, Qt::AlignHCenter);
    QLabel* small = plainLabel(caption, box, AppFixedColors::kSecondaryText, 0.8);
    small->setAlignment(Qt::AlignCenter);
    column->addWidget(small);
    return box;
}

}  // namespace

// Returns the key of the tapped action, or nullopt when the sheet closes without one. The view and
// the actions are taken by value, so they live in the coroutine frame; the ticker is a reference,
// so the caller has to keep it alive.
QCoro::Task<std::optional<QString>> showTableDetailSheet(QWidget* host, FloorTableView view,
                                                         QList<SheetAction> actions, RunTicker& ticker) {
    if (!host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("tableDetailSheet"));
    QVBoxLayout* column = columnOf(content);
    const QColor color = view.look.color;

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel* badge = plainLabel(view.table.badgeLabel(), content, color.rgba(), 1.2, true);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(52, 52);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tintName(color, 0.12)));
    header->addWidget(badge);
    auto* names = new QVBoxLayout;
    names->addWidget(plainLabel(view.table.displayLabel(), content, AppFixedColors::kText, 1.4, true));
    auto* statusLine = new QHBoxLayout;
    // The status text is translated here, at the moment the sheet is built, and drawn in the same
    // colour that tints the pill and the badge.
    QLabel* pill = plainLabel(t(view.look.text), content, color.rgba(), 0.85, true);
    pill->setObjectName(QStringLiteral("tableSheetStatus"));
    // The pill has to stay on one line to keep its shape, so the wrapping set by plainLabel is
    // undone.
    pill->setWordWrap(false);
    pill->setStyleSheet(QStringLiteral("QLabel#tableSheetStatus { background: %1; border-radius: 9px; padding: 2px 8px; }")
                            .arg(tintName(color, 0.12)));
    statusLine->addWidget(pill);
    statusLine->addWidget(plainLabel(view.table.floorLabel(), content, AppFixedColors::kSecondaryText, 0.9));
    statusLine->addStretch(1);
    names->addLayout(statusLine);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto* summary = new QWidget(content);
    summary->setObjectName(QStringLiteral("tableSheetSummary"));
    // Selecting by object name keeps the grey ground and the rounding on the panel itself; a rule
    // without a selector would pass down to the labels inside it.
    summary->setStyleSheet(QStringLiteral("QWidget#tableSheetSummary { background: #F3F4F6; border-radius: 12px; }"));
    auto* stats = new QHBoxLayout(summary);
    stats->setContentsMargins(12, 10, 12, 10);
    // Without a session there is no amount, guest count or time to show, so one line with the
    // capacity replaces the four columns.
    if (!view.session) {
        stats->addWidget(plainLabel(t(QStringLiteral("Capacity %1 seats · Ready for guests")).arg(view.table.capacity),
                                    summary, AppFixedColors::kText, 1.0, true));
    } else {
        const TableSession& session = *view.session;
        // Adds up quantities, not lines: two lines of 2 and 1.5 give 3.5. The sum is a double so
        // that fractional quantities survive until Qty formats them.
        double items = 0;
        for (const TableOrderLine& line : session.lines) items += line.quantity;
        const auto bold = [summary](const QString& value) {
            return plainLabel(value, summary, AppFixedColors::kText, 1.15, true);
        };
        // The timer gets both the opening time and an end worked out from the session, so the
        // sheet itself has no clock to drive.
        auto* timer = new TableRunTimer(ticker, session.openedAt, timerEnd(session), summary);
        timer->setFont(AppFonts::scaled(timer->font(), 1.15));
        // Read again after the scaling, so that bold is added to the enlarged font; starting from
        // the earlier font would undo the new size.
        QFont boldFont = timer->font();
        boldFont.setBold(true);
        timer->setFont(boldFont);
        timer->setObjectName(QStringLiteral("tableSheetTimer"));
        // The four columns share the stretch factor 1, so they divide the width evenly however
        // long the values are.
        stats->addWidget(statColumn(QStringLiteral("₹"), t(QStringLiteral("Amount")), bold(wholeAmount(session.subtotal())), summary), 1);
        stats->addWidget(statColumn(QStringLiteral("🍽"), t(QStringLiteral("Items")), bold(Qty::format(items)), summary), 1);
        stats->addWidget(statColumn(QStringLiteral("👥"), t(QStringLiteral("Guests")), bold(QString::number(session.guestCount)), summary), 1);
        stats->addWidget(statColumn(QStringLiteral("⏱"), t(QStringLiteral("Time")), timer, summary), 1);
    }
    column->addWidget(summary);
    if (view.session && view.session->hasKitchenReady()) {
        // One item takes the singular text and other counts the plural: 1 gives "1 item", 3 gives
        // "3 items". Both are looked up with %1 still in place and filled in afterwards, so each
        // form needs just one translation.
        const int ready = view.session->kitchenReadyLineCount();
        QLabel* panel = plainLabel(t(ready == 1 ? QStringLiteral("✔  Kitchen ready · %1 item")
                                                : QStringLiteral("✔  Kitchen ready · %1 items"))
                                       .arg(ready),
                                   content, 0xFF166534, 1.0, true);
        panel->setObjectName(QStringLiteral("tableSheetReady"));
        panel->setStyleSheet(QStringLiteral("QLabel#tableSheetReady { background: #DCFCE7; border-radius: 10px; padding: 8px 12px; }"));
        column->addWidget(panel);
    }
    // The waiter line is left out when no name is stored, so no caption stands without a value.
    if (view.session && !view.session->waiterName.isEmpty())
        column->addWidget(plainLabel(t(QStringLiteral("🪪  Waiter · %1")).arg(view.session->waiterName), content));
    column->addWidget(plainLabel(t(QStringLiteral("Actions")), content, AppFixedColors::kText, 1.1, true));

    // Holds the tapped key outside the widgets, because it is read after the sheet has closed.
    auto chosen = std::make_shared<std::optional<QString>>();
    // The rows are in place before the sheet measures its content; they reach the sheet once it exists.
    auto sheet = std::make_shared<QPointer<ModalSheet>>();
    // Each row captures its own copy of the key. A tap does nothing once the sheet is gone or
    // already closing, so a quick second tap on another row cannot replace the first choice.
    for (const SheetAction& action : actions)
        column->addWidget(actionRow(action, content, [sheet, chosen, id = action.id] {
            if (!*sheet || (*sheet)->isClosing()) return;
            *chosen = id;
            (*sheet)->close();
        }));
    column->addSpacing(4);
    // The lambda fills the shared pointer that the rows already hold; until then their handlers
    // find it null and return.
    ModalSheet* const shown =
        openSheet(host, content, QString(), QStringLiteral("tableDetail"), [sheet](ModalSheet* opened) { *sheet = opened; });
    // The sheet shows the table's caption in its header rather than as a title; it is its name.
    shown->setAccessibleName(view.table.displayLabel());
    // Suspends until the sheet reports that it has closed. After this line only the shared answer
    // is read, not the widgets.
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *chosen;
}

// Returns the seat count and section only when "Add table" was pressed. Changes to the chips or
// the stepper followed by closing the sheet come back as nullopt.
QCoro::Task<std::optional<NewTableAnswer>> promptAddTable(QWidget* host, QString floorId) {
    if (!host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("addTableSheet"));
    QVBoxLayout* column = columnOf(content);
    // Narrows the section to the two that the chips can show: "outdoor" is kept, and anything
    // else, an empty id included, becomes "main". This way a chip is always selected and the
    // answer matches it.
    auto floor = std::make_shared<QString>(floorId == QLatin1String("outdoor") ? floorId : QStringLiteral("main"));
    auto seats = std::make_shared<int>(4);
    column->addWidget(plainLabel(t(QStringLiteral("Section")), content, AppFixedColors::kText, 1.0, true));
    auto* chips = new QHBoxLayout;
    auto* indoor = new AppSelectChip(t(QStringLiteral("Indoor")), *floor != QLatin1String("outdoor"), {}, std::nullopt, content);
    auto* outdoor = new AppSelectChip(t(QStringLiteral("Outdoor")), *floor == QLatin1String("outdoor"), {}, std::nullopt, content);
    indoor->setObjectName(QStringLiteral("addTableIndoor"));
    outdoor->setObjectName(QStringLiteral("addTableOutdoor"));
    // Sets both chips on each click, so exactly one ends up selected even when the user clicks the
    // one that was already on.
    const auto pick = [floor, indoor, outdoor](const QString& id) {
        *floor = id;
        indoor->setSelected(id != QLatin1String("outdoor"));
        outdoor->setSelected(id == QLatin1String("outdoor"));
    };
    QObject::connect(indoor, &QAbstractButton::clicked, content, [pick] { pick(QStringLiteral("main")); });
    QObject::connect(outdoor, &QAbstractButton::clicked, content, [pick] { pick(QStringLiteral("outdoor")); });
    chips->addWidget(indoor);
    chips->addWidget(outdoor);
    chips->addStretch(1);
    column->addLayout(chips);
    column->addWidget(stepper(t(QStringLiteral("Seats")), seats, 1, 20, QStringLiteral("addTableSeats"), content));
    auto* add = new PrimaryButton(t(QStringLiteral("Add table")), {}, content);
    add->setObjectName(QStringLiteral("addTableConfirm"));
    column->addWidget(add);
    // The seats and the section have values from the start, so they cannot show whether the user
    // confirmed; this flag does.
    auto added = std::make_shared<bool>(false);
    ModalSheet* const shown = openSheet(host, content, t(QStringLiteral("Add table")), QStringLiteral("addTable"), [&](ModalSheet* sheet) {
        // The handler outlives the wiring lambda, so it holds a QPointer and a shared_ptr by value
        // and nothing by reference. The QPointer turns null if the sheet is destroyed first.
        add->setOnPressed([guard = QPointer<ModalSheet>(sheet), added] {
            if (!guard || guard->isClosing()) return;
            *added = true;
            guard->close();
        });
    });
    co_await answerOf(shown, &ModalSheet::closed);
    if (!*added) co_return std::nullopt;
    co_return NewTableAnswer{*seats, *floor};
}

// Asks for the number of guests, starting at 2 and kept within 1 to 30, and for a waiter name
// filled in from the argument. The waiter may be left blank: the answer then holds an empty name,
// which is not the same as the nullopt of a cancelled sheet.
QCoro::Task<std::optional<SeatingAnswer>> SheetFloorPrompts::promptStart(DiningTable table, QString waiterName) {
    if (!m_host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("startTableSheet"));
    QVBoxLayout* column = columnOf(content);
    column->addWidget(plainLabel(t(QStringLiteral("Seat guests and start the order")), content, AppFixedColors::kSecondaryText));
    auto guests = std::make_shared<int>(2);
    column->addWidget(stepper(t(QStringLiteral("Guests")), guests, 1, 30, QStringLiteral("startGuests"), content));
    column->addWidget(plainLabel(t(QStringLiteral("Waiter (optional)")), content, AppFixedColors::kText, 0.95, true));
    auto* waiter = new QLineEdit(waiterName, content);
    waiter->setObjectName(QStringLiteral("startWaiter"));
    // The caption above is a separate label with no link to the field, so the field is given the
    // same words as its accessible name.
    waiter->setAccessibleName(t(QStringLiteral("Waiter (optional)")));
    waiter->setMinimumHeight(40);
    column->addWidget(waiter);
    auto* open = new PrimaryButton(t(QStringLiteral("Open table")), {}, content);
    open->setObjectName(QStringLiteral("startOpen"));
    column->addWidget(open);
    QPushButton* cancel = outlinedButton(t(QStringLiteral("Cancel")), QStringLiteral("startCancel"), content);
    column->addWidget(cancel);
    // Empty until confirm runs, so Cancel and any other way of closing need no code of their own
    // to report a refusal.
    auto answer = std::make_shared<std::optional<SeatingAnswer>>();
    ModalSheet* const shown = openSheet(m_host, content, t(QStringLiteral("Open %1")).arg(table.displayLabel()), QStringLiteral("startTable"),
                         [&](ModalSheet* sheet) {
                             const QPointer<ModalSheet> guard(sheet);
                             // One handler serves both the button and the Return key in the waiter
                             // field, so both apply the same check and trimming. If both fire in
                             // turn, the second finds the sheet closing and leaves the answer
                             // alone.
                             const auto confirm = [guard, answer, guests, waiter] {
                                 if (!guard || guard->isClosing()) return;
                                 *answer = SeatingAnswer{*guests, waiter->text().trimmed()};
                                 guard->close();
                             };
                             open->setOnPressed(confirm);
                             QObject::connect(waiter, &QLineEdit::returnPressed, content, confirm);
                             // Closes without touching the answer, which is what makes this a
                             // cancel.
                             QObject::connect(cancel, &QPushButton::clicked, content, [guard] {
                                 if (guard) guard->close();
                             });
                         });
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *answer;
}

// Returns true only after a press on Release; keeping the table, closing the sheet another way or
// having no host all give false. Nothing is released here.
QCoro::Task<bool> SheetFloorPrompts::confirmRelease(DiningTable table, bool hasOrder) {
    if (!m_host) co_return false;
    QWidget* content = sheetContent(QStringLiteral("releaseTableSheet"));
    QVBoxLayout* column = columnOf(content);
    // hasOrder changes only the warning text. The buttons and the result are the same either way.
    column->addWidget(plainLabel(hasOrder ? t(QStringLiteral("The table becomes available and the open order is cleared."))
                                          : t(QStringLiteral("The table becomes available for the next guests.")),
                                 content));
    auto* buttons = new QHBoxLayout;
    QPushButton* keep = outlinedButton(t(QStringLiteral("Keep table")), QStringLiteral("releaseKeep"), content);
    QPushButton* release = outlinedButton(t(QStringLiteral("Release")), QStringLiteral("releaseConfirm"), content);
    // Replaces the outlined style whole rather than adding to it, so radius, weight and padding
    // are repeated. The selector has to match the name given to outlinedButton above.
    release->setStyleSheet(QStringLiteral("QPushButton#releaseConfirm { background: #DC2626; color: white; border: none;"
                                          " border-radius: 8px; font-weight: 600; padding: 0 16px; }"));
    buttons->addStretch(1);
    buttons->addWidget(keep);
    buttons->addWidget(release);
    column->addLayout(buttons);
    auto released = std::make_shared<bool>(false);
    ModalSheet* const shown = openSheet(m_host, content, t(QStringLiteral("Release %1?")).arg(table.displayLabel()),
                         QStringLiteral("releaseTable"), [&](ModalSheet* sheet) {
                             const QPointer<ModalSheet> guard(sheet);
                             // Leaves the flag false, so the caller sees the same result as when
                             // the sheet is dismissed.
                             QObject::connect(keep, &QPushButton::clicked, content, [guard] {
                                 if (guard) guard->close();
                             });
                             QObject::connect(release, &QPushButton::clicked, content, [guard, released] {
                                 if (!guard || guard->isClosing()) return;
                                 *released = true;
                                 guard->close();
                             });
                         });
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *released;
}

// Tells clearing the notes from leaving them alone: saving a blank field returns an empty string,
// while closing without saving returns nullopt. A caller that treats the two alike would either
// lose a deletion or wipe notes on a cancel.
QCoro::Task<std::optional<QString>> SheetFloorPrompts::editNotes(TableSession session) {
    if (!m_host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("tableNotesSheet"));
    QVBoxLayout* column = columnOf(content);
    auto* field = new QPlainTextEdit(session.notes, content);
    field->setObjectName(QStringLiteral("tableNotesField"));
    field->setAccessibleName(t(QStringLiteral("Table notes")));
    field->setPlaceholderText(t(QStringLiteral("Guest requests, allergies, table notes…")));
    field->setMinimumHeight(220);
    // The only stretched item in the column, so spare height goes to the text field and not to the
    // gaps.
    column->addWidget(field, 1);
    auto* save = new PrimaryButton(t(QStringLiteral("Save notes")), {}, content);
    save->setObjectName(QStringLiteral("tableNotesSave"));
    column->addWidget(save);
    // An optional string and not a plain one, since an empty text is a valid answer here.
    auto notes = std::make_shared<std::optional<QString>>();
    ModalSheet* const shown = openSheet(m_host, content, t(QStringLiteral("Notes · %1")).arg(shownTableCaption(session.tableLabel)),
                         QStringLiteral("tableNotes"), [&](ModalSheet* sheet) {
                             save->setOnPressed([guard = QPointer<ModalSheet>(sheet), notes, field] {
                                 if (!guard || guard->isClosing()) return;
                                 *notes = field->toPlainText().trimmed();
                                 guard->close();
                             });
                             // Done while wiring, when the sheet exists around the content, so
                             // that typing can start without a click in the field.
                             field->setFocus();
                         });
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *notes;
}

// Same answer type as promptStart, but filled from the running session. Both values come back on
// Save even if only one was changed, so the caller gets a full pair and not a difference.
QCoro::Task<std::optional<SeatingAnswer>> SheetFloorPrompts::editWaiterGuests(TableSession session) {
    if (!m_host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("waiterGuestsSheet"));
    QVBoxLayout* column = columnOf(content);
    // A session stored with no guests shows 0 until the first press.
    auto guests = std::make_shared<int>(session.guestCount);
    // The bounds are applied on a press, not on opening: a stored count of 35 is shown as 35, is
    // returned as 35 if saved untouched, and becomes 30 at the first press of either button.
    column->addWidget(stepper(t(QStringLiteral("Guests")), guests, 1, 30, QStringLiteral("waiterGuests"), content));
    column->addWidget(plainLabel(t(QStringLiteral("Waiter")), content, AppFixedColors::kText, 0.95, true));
    // Return in this field is not connected to saving; only the Save button stores an answer.
    auto* waiter = new QLineEdit(session.waiterName, content);
    waiter->setObjectName(QStringLiteral("waiterName"));
    waiter->setAccessibleName(t(QStringLiteral("Waiter")));
    waiter->setMinimumHeight(40);
    column->addWidget(waiter);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = outlinedButton(t(QStringLiteral("Cancel")), QStringLiteral("waiterCancel"), content);
    QPushButton* save = outlinedButton(t(QStringLiteral("Save")), QStringLiteral("waiterSave"), content);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    auto answer = std::make_shared<std::optional<SeatingAnswer>>();
    ModalSheet* const shown = openSheet(m_host, content, t(QStringLiteral("Waiter & guests")), QStringLiteral("waiterGuests"),
                         [&](ModalSheet* sheet) {
                             const QPointer<ModalSheet> guard(sheet);
                             QObject::connect(cancel, &QPushButton::clicked, content, [guard] {
                                 if (guard) guard->close();
                             });
                             // Reads the count and the field at the moment of the press, while the
                             // widgets still exist, and copies them into the answer before
                             // closing.
                             QObject::connect(save, &QPushButton::clicked, content, [guard, answer, guests, waiter] {
                                 if (!guard || guard->isClosing()) return;
                                 *answer = SeatingAnswer{*guests, waiter->text().trimmed()};
                                 guard->close();
                             });
                         });
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *answer;
}

namespace {

// One row per table; a tap closes the sheet with its id.
QCoro::Task<std::optional<QString>> pickTable(QWidget* host, QString title, QString name,
                                              QList<DiningTable> candidates, bool withFloor) {
    // Does not check the host; both callers do that before coming here. The arguments are taken by
    // value so that they stay valid in the coroutine frame across the wait.
    QWidget* content = sheetContent(name + QStringLiteral("Sheet"));
    QVBoxLayout* column = columnOf(content);
    auto picked = std::make_shared<std::optional<QString>>();
    ModalSheet* const shown = openSheet(host, content, title, name, [&](ModalSheet* sheet) {
        // The rows are built inside the wiring step because their handlers need the guard, which
        // needs the sheet. Title, name and candidates are read by reference here, which works
        // because this lambda has finished before openSheet returns.
        const QPointer<ModalSheet> guard(sheet);
        for (const DiningTable& table : candidates) {
            // The floor is added only on request, for example "label · floor" for a transfer and
            // just the label for a merge.
            const QString text = withFloor ? table.displayLabel() + QStringLiteral(" · ") + table.floorLabel()
                                           : table.displayLabel();
            QPushButton* option = outlinedButton(text, name + QStringLiteral("_") + table.id, content);
            // Copies the id of this table into the handler; a reference to the loop variable would
            // be dead by the time of the tap. The object name joins the sheet name and the id, so
            // each row can be told from the others.
            QObject::connect(option, &QPushButton::clicked, content, [guard, picked, id = table.id] {
                if (!guard || guard->isClosing()) return;
                *picked = id;
                guard->close();
            });
            column->addWidget(option);
        }
    });
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *picked;
}

}  // namespace

// The first table is not used: the title asks only for the destination. The candidates are shown
// as given, so leaving out the current table or those that are taken is up to the caller.
QCoro::Task<std::optional<QString>> SheetFloorPrompts::pickTransfer(DiningTable, QList<DiningTable> candidates) {
    if (!m_host) co_return std::nullopt;
    // Kept in a named local and awaited in a separate statement, for the reason given at
    // openSheet.
    QCoro::Task<std::optional<QString>> picking =
        pickTable(m_host, t(QStringLiteral("Change table to")), QStringLiteral("transferTo"), candidates, true);
    co_return co_await std::move(picking);
}

// The title names the table that is merged into, and the result is the id of the other one;
// swapping the two would merge in the wrong direction. The rows leave out the floor.
QCoro::Task<std::optional<QString>> SheetFloorPrompts::pickMerge(DiningTable into, QList<DiningTable> candidates) {
    if (!m_host) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> picking = pickTable(m_host, t(QStringLiteral("Merge into %1")).arg(into.displayLabel()),
                                                            QStringLiteral("mergeWith"), candidates, false);
    co_return co_await std::move(picking);
}

// Asks which products move and to which table, and returns both together or nothing. The answer
// lists product ids, not line ids, so one product cannot be split between its lines here.
QCoro::Task<std::optional<SplitAnswer>> SheetFloorPrompts::pickSplit(TableSession session,
                                                                     QList<DiningTable> candidates) {
    if (!m_host) co_return std::nullopt;
    QWidget* content = sheetContent(QStringLiteral("splitSheet"));
    QVBoxLayout* column = columnOf(content);
    // Ticks belong to products: every line of one product ticks with the others.
    auto ticked = std::make_shared<QSet<QString>>();
    // The handlers need the full list to find the other lines of a product, so it is shared with
    // them. It holds plain pointers: the boxes belong to the content widget, and the connections
    // end with that widget.
    auto boxes = std::make_shared<QList<QCheckBox*>>();
    for (const TableOrderLine& line : session.lines) {
        auto* box = new QCheckBox(line.name + QStringLiteral(" ×") + QString::number(static_cast<qlonglong>(line.quantity)),
                                  content);
        box->setObjectName(QStringLiteral("splitLine_") + line.lineId);
        // Carries the product id on the box itself, so the handlers can match boxes without going
        // back to the session.
        box->setProperty("productId", line.productId);
        boxes->append(box);
        column->addWidget(box);
    }
    // A second loop, after the list is complete, so that the first box already sees its later
    // siblings when toggled.
    for (QCheckBox* box : *boxes)
        QObject::connect(box, &QCheckBox::toggled, content, [ticked, boxes, box](bool on) {
            const QString product = box->property("productId").toString();
            if (on) ticked->insert(product);
            else ticked->remove(product);
            // setChecked emits toggled again, so the handler is entered once more for each sibling
            // it changes. This ends because only boxes in a different state are touched: with
            // three lines of one product, ticking the first ticks the second, whose handler ticks
            // the third, and then none differs. Repeated inserts and removes do not alter the set.
            for (QCheckBox* other : *boxes)
                if (other->property("productId").toString() == product && other->isChecked() != on) other->setChecked(on);
        });
    column->addWidget(plainLabel(t(QStringLiteral("Target table")), content, AppFixedColors::kText, 0.95, true));
    auto* target = new QComboBox(content);
    target->setObjectName(QStringLiteral("splitTarget"));
    target->setAccessibleName(t(QStringLiteral("Target table")));
    target->setPlaceholderText(t(QStringLiteral("Target table")));
    // The id travels as item data next to the visible label, so the answer does not depend on the
    // wording or on two tables having different labels.
    for (const DiningTable& table : candidates) target->addItem(table.displayLabel(), table.id);
    // Starts with nothing chosen, so the placeholder shows and the user has to name a table; a
    // preselected first entry could be confirmed unseen.
    target->setCurrentIndex(-1);
    column->addWidget(target);
    // Picking a table only chooses it: the items move on "Move items", so a slip of the drop-down
    // moves nothing, and the ticks can still change after the table is chosen.
    auto* move = new PrimaryButton(t(QStringLiteral("Move items")), {}, content);
    move->setObjectName(QStringLiteral("splitConfirm"));
    // The button is enabled only with at least one product ticked and a table chosen. Being
    // derived from the current state each time, it also goes grey again when the last tick is
    // removed.
    const auto refreshMove = [move, ticked, target] {
        move->setEnabled(!ticked->isEmpty() && target->currentIndex() >= 0);
    };
    // Sets the first state by hand, because no signal has fired yet; the button would otherwise
    // start enabled.
    refreshMove();
    // Connected after the handlers that update the set, and Qt calls the slots of a signal in the
    // order they were connected. Each refresh therefore sees the set with the new tick; the other
    // way round the button would lag one click behind.
    for (QCheckBox* box : *boxes) QObject::connect(box, &QCheckBox::toggled, move, refreshMove);
    QObject::connect(target, &QComboBox::currentIndexChanged, move, refreshMove);
    column->addWidget(move);
    QPushButton* cancel = outlinedButton(t(QStringLiteral("Cancel")), QStringLiteral("splitCancel"), content);
    column->addWidget(cancel, 0, Qt::AlignRight);
    auto answer = std::make_shared<std::optional<SplitAnswer>>();
    ModalSheet* const shown = openSheet(m_host, content, t(QStringLiteral("Split items to table")), QStringLiteral("splitTable"),
                         [&](ModalSheet* sheet) {
                             const QPointer<ModalSheet> guard(sheet);
                             QObject::connect(cancel, &QPushButton::clicked, content, [guard] {
                                 if (guard) guard->close();
                             });
                             move->setOnPressed([guard, answer, ticked, target] {
                                 // Tests the same conditions as refreshMove once more, so an
                                 // answer is never stored without products or without a target,
                                 // whatever the state of the button.
                                 if (!guard || guard->isClosing() || ticked->isEmpty() || target->currentIndex() < 0)
                                     return;
                                 // A QSet has no fixed order, so the ids are sorted to give the
                                 // same list for the same ticks: p3 and p1 come out as p1, p3. A
                                 // product with several lines appears once.
                                 QStringList products(ticked->begin(), ticked->end());
                                 products.sort();
                                 *answer = SplitAnswer{target->currentData().toString(), products};
                                 guard->close();
                             });
                         });
    // The ticks and the chosen table were copied into the answer before the sheet closed, so
    // neither the boxes nor the drop-down is needed from here on.
    co_await answerOf(shown, &ModalSheet::closed);
    co_return *answer;
}

}  // namespace morvane
