/*
 * Shows the shop's staff logins as cards and runs each change as a coroutine that asks first where
 * needed, calls the server and reports the outcome in a toast. load() fills m_staff and m_roles,
 * and showRows() draws the list from them and from m_busyStaffId. Card buttons lead to
 * runCardAction() or showEditor(); the footer button opens the editor for a new login. The page
 * can be destroyed while a coroutine waits, so a QPointer to it is checked after a wait before its
 * members are touched. The sign-in token is read just before a change is sent, after the prompts.
 */
#include "features/settings/presentation/pages/staff_users_page.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/auth/auth_api.h"
#include "core/auth/auth_api_exception.h"
#include "core/business/business_profile_settings.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/layer_answer.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"
#include "features/settings/presentation/widgets/server_list_body.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/staff_card.h"
#include "features/settings/presentation/widgets/staff_editor_sheet.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// “name” and the rest of a question about one login.
QString aboutLogin(const ShopStaffUser& login, const char* rest) {
    // The rest is appended after arg() has run, so it is not scanned for placeholders, and it must
    // bring its own leading space. With the display name Counter and " is signed out", the result
    // is “Counter” is signed out.
    return QStringLiteral("“%1”").arg(login.displayName) + QString::fromUtf8(rest);
}

}  // namespace

// The body must be put on the page before the footer, because the footer is added to the layout()
// that is there by then. load() comes last since it works through m_body. Its task is dropped on
// purpose: a QCoro task starts at once and keeps running without its handle.
StaffUsersPage::StaffUsersPage(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("staffUsersPage"));
    m_body = ServerListBody::onPage(*this, t(QStringLiteral("Staff users")), [this] { m_services.navigation.popIfPossible(); },
                                    m_services.refresh, [this] { load(); });

    auto* add = new QPushButton(t(QStringLiteral("+  Add user")), this);
    add->setObjectName(QStringLiteral("staff_add"));
    add->setProperty("buttonStyle", QStringLiteral("outlined"));
    // No login means the editor opens to create one; a card's replace action passes its login
    // instead.
    connect(add, &QPushButton::clicked, this, [this] { showEditor(std::nullopt); });
    // Under the list's right edge, not the window's.
    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 8, 16, 20);
    // The stretch takes the spare width, which pushes the button to the right end of the row.
    footerRow->addStretch(1);
    footerRow->addWidget(add);
    layout()->addWidget(centredColumn(footer, kSettingsPageWidth));
    load();
}

// True when either flag is set. The flags are read on each call, so a change in the business
// profile shows at the next redraw or the next opening of the editor.
bool StaffUsersPage::tablesOrKot() const {
    const BusinessFlags flags = m_services.businessProfile.flags();
    return flags.tables || flags.kot;
}

QCoro::Task<> StaffUsersPage::load() {
    // Turns null when the page is destroyed. The coroutine frame can outlive the page, so this is
    // what tells it whether m_staff and the other members still exist.
    QPointer<StaffUsersPage> self(this);
    // The request gets its own copy of the HTTP client in the capture, so making the call does not
    // reach back into the page.
    QCoro::Task<std::optional<StaffList>> loading = m_body->fetch<StaffList>(
        [http = m_services.http](QString token) { return AuthApi(http).listStaff(std::move(token)); },
        QStringLiteral("Could not load staff. Check your connection."), m_services.navigation);
    std::optional<StaffList> list = co_await std::move(loading);
    // Without a list nothing is redrawn here, and m_staff keeps the logins of the last successful
    // load.
    if (!list || !self) co_return;
    m_staff = std::move(list->staff);
    // An empty role list from the server does not wipe the known ones: the built-in roles, or
    // those of an earlier load, stay in use for the editor.
    if (!list->roles.isEmpty()) m_roles = std::move(list->roles);
    showRows();
}

// Builds the whole list again from the members, with no server call, so it also serves to show or
// clear the busy mark on a card. It adds a full set of rows on each call and so relies on
// showList() handing back an empty column.
void StaffUsersPage::showRows() {
    QVBoxLayout* column = m_body->showList();
    QWidget* rows = column->parentWidget();
    // Waiters and kitchen logins are only mentioned to a shop that uses tables or KOT.
    column->addWidget(settingsText(
        tablesOrKot() ? t(QStringLiteral("Add a waiter, cashier, kitchen, or manager with their mobile. Set a 4-digit "
                                       "counter PIN so they can switch on a phone that is already signed in, without "
                                       "WhatsApp."))
                      : t(QStringLiteral("Add a cashier or manager with their mobile. Set a 4-digit counter PIN so they "
                                       "can switch on a phone that is already signed in, without WhatsApp.")),
        "color: #6B7280; font-size: 13px;", rows));
    auto* ownPin = new QPushButton(t(QStringLiteral("Set your counter PIN")), rows);
    ownPin->setObjectName(QStringLiteral("staff_owner_pin"));
    ownPin->setProperty("buttonStyle", QStringLiteral("text"));
    connect(ownPin, &QPushButton::clicked, this, [this] { setOwnerPin(); });
    // Left alignment keeps the button at its own width; without it the column would stretch it
    // across the page.
    column->addWidget(ownPin, 0, Qt::AlignLeft);
    if (m_staff.isEmpty())
        column->addWidget(settingsText(t(QStringLiteral("No staff users yet. Tap Add user to create one.")),
                                       "color: #6B7280; font-size: 15px; padding: 24px 0;", rows));
    // as_const keeps the range loop from detaching the Qt list, which would copy it if it were
    // shared.
    for (const ShopStaffUser& login : std::as_const(m_staff)) {
        // Each callback holds its own copy of the login, since load() replaces m_staff and a
        // reference into it would then dangle. At most the cards whose id equals m_busyStaffId are
        // drawn busy; with no id set, none are.
        column->addWidget(new StaffCard(
            login, m_busyStaffId == login.id,
            {.replace = [this, login] { showEditor(login); },
             .revokeOrRestore = [this, login] { revokeOrRestore(login); },
             .signOut = [this, login] {
                 // With reload off, a success fetches no new list; runCardAction() redraws the
                 // cards from m_staff just to clear the busy mark.
                 runCardAction(login, {.confirm = ConfirmRequest{
                                           .title = QStringLiteral("Sign out phones?"),
                                           .message = aboutLogin(login, " is signed out of every phone. They can sign "
                                                                        "in again with the same mobile OTP."),
                                           .confirmLabel = QStringLiteral("Sign out")},
                                       .call = [](const AuthApi& api, std::int64_t id, QString, QString token) {
                                           return api.revokeStaff(id, std::move(token));
                                       },
                                       .done = QStringLiteral("Signed out of every phone"),
                                       .reload = false});
             },
             .setPin = [this, login] {
                 // Typing the PIN takes the place of a confirmation here, and it reaches the call
                 // through the pin argument that the other actions leave unnamed.
                 runCardAction(login, {.asksPin = true,
                                       .call = [](const AuthApi& api, std::int64_t id, QString pin, QString token) {
                                           return api.setStaffPin(id, std::move(pin), std::move(token));
                                       },
                                       .done = QStringLiteral("Counter PIN saved")});
             },
             .remove = [this, login] {
                 // reload keeps its default of true, so after a success the deleted login leaves
                 // the page through a fresh list, not by editing m_staff.
                 runCardAction(login,
                               {.confirm = ConfirmRequest{
                                    .title = QStringLiteral("Delete staff login?"),
                                    .message = aboutLogin(login, " is signed out and the login is removed. Past bills "
                                                                 "stay. If they still have an open table, close it or "
                                                                 "replace them first."),
                                    .confirmLabel = QStringLiteral("Delete"),
                                    .destructive = true},
                                .call = [](const AuthApi& api, std::int64_t id, QString, QString token) {
                                    return api.deleteStaff(id, std::move(token));
                                },
                                .done = QStringLiteral("Staff deleted")});
             }},
            rows));
    }
    // Takes up the space left below, so a short list stays at the top.
    column->addStretch(1);
}

// One card button serves both directions, chosen by login.isActive. Restoring runs without a
// question, while revoking signs the person out and so is confirmed first. Both end in
// setStaffActive(), with true or false.
void StaffUsersPage::revokeOrRestore(const ShopStaffUser& login) {
    if (!login.isActive) {
        runCardAction(login, {.call = [](const AuthApi& api, std::int64_t id, QString, QString token) {
                                  return api.setStaffActive(id, true, std::move(token));
                              },
                              .done = QStringLiteral("Access restored. They can sign in with OTP.")});
        return;
    }
    runCardAction(login, {.confirm = ConfirmRequest{.title = QStringLiteral("Revoke access?"),
                                                    .message = aboutLogin(login, " is signed out now and cannot sign in "
                                                                                 "until you restore access. Past bills "
                                                                                 "stay."),
                                                    .confirmLabel = QStringLiteral("Revoke"),
                                                    .destructive = true},
                          .call = [](const AuthApi& api, std::int64_t id, QString, QString token) {
                              return api.setStaffActive(id, false, std::move(token));
                          },
                          .done = QStringLiteral("Access revoked. Their phone is signed out.")});
}

// Gives the four characters typed, or none when the prompt was cancelled, left empty or filled too
// short. Callers treat none as "stop" and show nothing more, because the message for a short PIN
// has already been shown here.
QCoro::Task<std::optional<QString>> StaffUsersPage::askPin(QString title) {
    // Shared between the sheet's check callback and this coroutine: finished only reports yes or
    // no, so the text has to travel through here.
    auto typed = std::make_shared<QString>();
    auto* sheet = new PinEntrySheet(this, {.title = std::move(title),
                                           .message = {},
                                           .fieldLabel = QStringLiteral("4-digit PIN"),
                                           .buttonText = QStringLiteral("Save"),
                                           .maxDigits = 4,
                                           .check = [typed](const QString& pin) -> std::optional<QString> {
                                               *typed = pin.trimmed();
                                               return std::nullopt;
                                           }});
    QPointer<StaffUsersPage> self(this);
    const std::optional<bool> saved = co_await answerOf(sheet, &PinEntrySheet::finished);
    // self must be tested before the toast below uses the page. An empty entry counts as a cancel
    // and gets no message.
    if (!saved.value_or(false) || !self || typed->isEmpty()) co_return std::nullopt;
    // maxDigits sets only the upper limit, so "123" can still arrive and is refused here.
    if (typed->size() != 4) {
        AppToast::error(this, t(QStringLiteral("Enter a 4-digit PIN")));
        co_return std::nullopt;
    }
    co_return *typed;
}

// The shared path of the card actions: confirm, ask for a PIN, mark the card busy, call the
// server, report, redraw. Login and action are taken by value so that they live in the coroutine
// frame; the card that started the action may be replaced by showRows() before the call returns.
QCoro::Task<> StaffUsersPage::runCardAction(ShopStaffUser login, CardAction action) {
    // Checked before the prompts too, so that nobody answers a question for a change that cannot
    // be sent.
    if (!signedInToken()) co_return;
    QPointer<StaffUsersPage> self(this);
    QString pin;
    if (action.confirm) {
        QCoro::Task<bool> asking = m_services.confirm(this, *action.confirm);
        // The await has to come first in this condition: self is only worth testing once the wait
        // is over.
        if (!co_await std::move(asking) || !self) co_return;
    }
    if (action.asksPin) {
        QCoro::Task<std::optional<QString>> asking = askPin(QStringLiteral("PIN for ") + login.displayName);
        const std::optional<QString> typed = co_await std::move(asking);
        if (!typed || !self) co_return;
        pin = *typed;
    }
    // Read again because a prompt can stay open for long, and the sign-in may have changed or
    // ended meanwhile.
    const std::optional<QString> token = signedInToken();
    if (!token) co_return;
    // Set only after the prompts, so a cancelled action never marks the card busy.
    m_busyStaffId = login.id;
    showRows();
    try {
        QCoro::Task<void> calling = action.call(AuthApi(m_services.http), login.id, pin, *token);
        co_await std::move(calling);
        if (!self) co_return;
        AppToast::success(this, action.done);
        // Not awaited: the fetch goes on by itself while the lines below clear the busy mark.
        if (action.reload) load();
    } catch (const AuthApiException& refusal) {
        // Leaving at once also skips the clean-up after the try block, which would write to a
        // destroyed page.
        if (!self) co_return;
        AppToast::error(this, refusal.error());
    } catch (...) {
        // No answer from the server (no network, a time-out): the change did not happen.
        if (!self) co_return;
        AppToast::error(this, t(QStringLiteral("Could not reach the server. Check your connection.")));
    }
    // Reached after a success and after a failure alike. While a reload is running the redraw is
    // left to load(); otherwise the rows are drawn here, or the card would keep looking busy.
    m_busyStaffId.reset();
    if (!m_body->loading()) showRows();
}

// Adds a login when existing is empty and replaces the person behind it otherwise. Input is
// checked only after the sheet has answered, so a bad number or name ends the attempt with a toast
// and nothing is sent.
QCoro::Task<> StaffUsersPage::showEditor(std::optional<ShopStaffUser> existing) {
    if (m_saving) co_return;
    // Read once before the sheet opens, so the roles offered and the text shown after saving rest
    // on the same answer.
    const bool dining = tablesOrKot();
    const StaffRoleLabels shopRoles = staffRolesForShop(m_roles, dining);
    const StaffEditorStart start = staffEditorStart(existing ? &*existing : nullptr, shopRoles);
    auto* sheet = new StaffEditorSheet(this, existing.has_value(), dining, start, shopRoles);
    QPointer<StaffUsersPage> self(this);
    // The answer is an optional inside an optional; value_or flattens it, so a sheet that gave no
    // signal and one that signalled no answer both count as a cancel.
    const std::optional<StaffEditorSheet::Answer> answer =
        (co_await answerOf(sheet, &StaffEditorSheet::finished)).value_or(std::nullopt);
    if (!answer || !self) co_return;
    const std::optional<QString> mobile = staffMobileDigits(answer->mobile);
    if (!mobile) {
        AppToast::error(this, t(QStringLiteral("Enter a valid 10-digit mobile number")));
        co_return;
    }
    // Trimmed before the test, so a name made of spaces is refused as empty.
    const QString name = answer->displayName.trimmed();
    if (name.isEmpty()) {
        AppToast::error(this, t(QStringLiteral("Enter the staff name")));
        co_return;
    }
    const std::optional<QString> token = signedInToken();
    if (!token) co_return;
    // Covers only the server call, not the time the sheet is open. Each path below that still has
    // a page must reach the reset at the end, or showEditor() would return at once from then on.
    m_saving = true;
    try {
        const AuthApi api(m_services.http);
        if (existing) {
            QCoro::Task<void> saving = api.updateStaff(name, existing->id, *mobile, answer->role, *token);
            co_await std::move(saving);
        } else {
            QCoro::Task<void> saving = api.createStaff(name, *mobile, answer->role, *token);
            co_await std::move(saving);
        }
        if (!self) co_return;
        // The text depends on whether the login is new and whether the number differs from the one
        // the editor started with: replacing only the name passes false for both.
        AppToast::success(this, staffSavedText(!existing, *mobile != start.mobile, dining));
        load();
    } catch (const AuthApiException& refusal) {
        if (self) AppToast::error(this, refusal.error());
    } catch (...) {
        if (self) AppToast::error(this, t(QStringLiteral("Could not save staff user")));
    }
    // load() was not awaited, so saving ends here even if the new list is still on its way.
    if (self) m_saving = false;
}

// Works for the signed-in user, so no staff id is sent, no card is marked busy and the list is not
// fetched again.
QCoro::Task<> StaffUsersPage::setOwnerPin() {
    QPointer<StaffUsersPage> self(this);
    QCoro::Task<std::optional<QString>> asking = askPin(QStringLiteral("Your counter PIN"));
    const std::optional<QString> pin = co_await std::move(asking);
    // Taken after the prompt, so the call uses the sign-in as it is now and not as it was when the
    // button was pressed.
    const std::optional<QString> token = signedInToken();
    if (!pin || !self || !token) co_return;
    try {
        QCoro::Task<void> saving = AuthApi(m_services.http).setOwnerPin(*pin, *token);
        co_await std::move(saving);
        if (self) AppToast::success(this, t(QStringLiteral("Counter PIN saved")));
    } catch (const AuthApiException& refusal) {
        if (self) AppToast::error(this, refusal.error());
    } catch (...) {
        if (self) AppToast::error(this, t(QStringLiteral("Could not reach the server. Check your connection.")));
    }
}

}  // namespace morvane
