/*
 * Runs the deletion of a shop as a small state machine kept in m_status, m_preview, m_loading and
 * m_busy, drawn on a stack of three faces. load() fetches the preview with the request's status;
 * requestDeletion(), retry() and sendOtp() are the user's calls and share m_busy, so that one runs
 * at a time. A running status makes watchStatus() arm a one-shot timer, whose refresh() fetches
 * the preview again and arms the next. An erased shop ends in finishLocal(), which wipes; a
 * deactivated account ends in endDeactivated(), which does not. After each co_await a QPointer is
 * checked before any member is touched.
 */
#include "features/settings/presentation/pages/delete_account_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "core/auth/auth_api.h"
#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/local_user_data.h"
#include "core/auth/sign_out_reason.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/icon_view.h"
#include "core/widgets/scrolling_column.h"
#include "features/settings/domain/account_deletion_rules.h"
#include "features/settings/presentation/widgets/server_list_body.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

QColor red() {
    return AppFixedColors::color(AppFixedColors::kError);
}

// The codes are compared exactly and with their case, so they must be written here as the server
// sends them.
bool hasCode(const AuthApiException& refusal, const char* code) {
    return refusal.code() == QLatin1String(code);
}

// Either sign is enough: the code with any status, or a bare 401 with any code. load() and
// refresh() test for INACTIVE first, so a deactivation is not taken for an expired session.
bool sessionExpired(const AuthApiException& refusal) {
    return hasCode(refusal, "UNAUTHORIZED") || refusal.status() == 401;
}

// A card of the form: a frame named `name` with its own colours, and the column inside it.
QVBoxLayout* card(QWidget* frame, const QString& name, const char* colours) {
    frame->setObjectName(name);
    // Makes Qt paint the style sheet's background and border on a plain widget.
    frame->setAttribute(Qt::WA_StyledBackground, true);
    // The sheet selects by object name, so the labels inside the card do not inherit its border
    // and background. `colours` has to end with a semicolon, because the radius is written
    // straight after it.
    frame->setStyleSheet(QStringLiteral("#%1 { %2 border-radius: 14px; }").arg(name, QLatin1String(colours)));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    return column;
}

// The label is made without a style and then given the whole sheet here; `colour` is put in as it
// stands, so it must be a valid style sheet colour.
QLabel* heading(const QString& text, const char* colour, QWidget* parent) {
    QLabel* label = settingsText(text, "", parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(QLatin1String(colour)));
    return label;
}

// A flag the widget's style sheet selects on, drawn anew when it changes.
void setStyleFlag(QWidget* widget, const char* flag, bool on) {
    // A property that was never set reads as false, so a first call with false does nothing and an
    // unchanged flag costs no new polish.
    if (widget->property(flag).toBool() == on) return;
    widget->setProperty(flag, on);
    // Qt evaluates a property selector when the widget is polished. Without this pair the new
    // value would be stored but the old colours would stay.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The caption over a field.
QLabel* caption(const QString& text, QWidget* parent) {
    return settingsText(text, "color: #374151; font-size: 13px; font-weight: 600;", parent);
}

}  // namespace

// Builds all three faces before load() runs, since load() calls showState() before its first wait
// and that needs the stack, the error label and the form's widgets.
DeleteAccountPage::DeleteAccountPage(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("deleteAccountPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Delete My Data")), [this] { m_services.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    layout->addWidget(bar);
    m_stack = new QStackedWidget(this);
    // The order of these three additions is a contract with showState(), which picks them by
    // number: 0 loading, 1 failed, 2 form.
    m_stack->addWidget(serverLoadingFace(m_stack));
    const ServerFailedFace failed = serverFailedFace([this] { load(); }, m_stack);
    m_loadErrorText = failed.text;
    m_stack->addWidget(failed.face);
    m_stack->addWidget(buildForm());
    layout->addWidget(m_stack, 1);
    // The returned task is dropped on purpose of the flow: a QCoro coroutine starts at once and
    // goes on without being awaited. It can therefore outlive the page, which is why it watches
    // the page through a QPointer.
    load();
}

// Creates the widgets once, with the changing texts left empty; refreshForm() fills them and
// decides what is visible. m_stack must exist already, as it is the parent. Nothing here may
// change a field after its signal is connected, because refreshForm() would then reach for widgets
// that are not made yet.
QWidget* DeleteAccountPage::buildForm() {
    const ScrollingColumn form = scrollingColumn(m_stack, kSettingsPageWidth, 14);
    QVBoxLayout* rows = form.column;
    QWidget* body = rows->parentWidget();

    auto* warning = new QWidget(body);
    QVBoxLayout* warningColumn = card(warning, QStringLiteral("delete_account_warning"),
                                      "background: #FEF2F2; border: 1px solid #FECACA;");
    auto* warningTop = new QHBoxLayout;
    warningTop->setSpacing(10);
    warningTop->addWidget(new IconView(AppIconKind::warningTriangle, [] { return red(); }, 22, warning));
    warningTop->addWidget(heading(t(QStringLiteral("This cannot be undone")), "#991B1B", warning), 1);
    warningColumn->addLayout(warningTop);
    m_warning = settingsText({}, "color: #7F1D1D; font-size: 14px;", warning);
    m_warning->setObjectName(QStringLiteral("delete_account_warning_text"));
    warningColumn->addWidget(m_warning);
    rows->addWidget(warning);

    m_counts = new QWidget(body);
    QVBoxLayout* countsColumn = card(m_counts, QStringLiteral("delete_account_counts"),
                                     "background: #FFFFFF; border: 1px solid #E5E7EB;");
    countsColumn->addWidget(heading(t(QStringLiteral("What will be deleted")), "#111827", m_counts));
    // The order must match the counts[] array in refreshForm(), and the number must match the size
    // of m_countValues. The index also goes into the object name, so bills are
    // "delete_account_count_1".
    const char* const countNames[] = {"Products", "Bills", "Customers", "Staff logins", "Devices"};
    for (int i = 0; i < 5; ++i) {
        auto* line = new QHBoxLayout;
        line->addWidget(settingsText(QString::fromLatin1(countNames[i]), "color: #374151; font-size: 14px;", m_counts), 1);
        m_countValues[i] = settingsText({}, "color: #111827; font-size: 14px; font-weight: 700;", m_counts);
        m_countValues[i]->setObjectName(QStringLiteral("delete_account_count_%1").arg(i));
        m_countValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(m_countValues[i]);
        countsColumn->addLayout(line);
    }
    rows->addWidget(m_counts);

    m_backup = new SettingsRow(QStringLiteral("delete_account_backup"), QStringLiteral("☁️"),
                               t(QStringLiteral("Backup first")), body, true);
    m_backup->setSubtitle(t(QStringLiteral("Export a local copy before you delete.")));
    m_backup->setOnTap([this] {
        // The card does nothing while a call is running, and an unset push function is skipped,
        // since calling an empty std::function would throw.
        if (!m_busy && m_services.navigation.push) m_services.navigation.push(QStringLiteral("/settings/backup"), {}, {});
    });
    rows->addWidget(m_backup);

    m_statusCard = new QWidget(body);
    QVBoxLayout* statusColumn = card(m_statusCard, QStringLiteral("delete_account_status"),
                                     "background: #F8FAFC; border: 1px solid #E2E8F0;");
    // Appended to the sheet that card() has set rather than replacing it. setStyleFlag() turns the
    // "failed" property on and off, and the rule with the property wins over the plain one as the
    // more specific.
    m_statusCard->setStyleSheet(
        m_statusCard->styleSheet() +
        QStringLiteral("#delete_account_status[failed=\"true\"] { background: #FEF2F2; border-color: #FECACA; }"));
    m_statusHeading = heading({}, "#111827", m_statusCard);
    m_statusHeading->setObjectName(QStringLiteral("delete_account_status_heading"));
    statusColumn->addWidget(m_statusHeading);
    m_statusBody = settingsText({}, "color: #374151; font-size: 14px;", m_statusCard);
    m_statusBody->setObjectName(QStringLiteral("delete_account_status_body"));
    statusColumn->addWidget(m_statusBody);
    m_retry = new QPushButton(t(QStringLiteral("Retry deletion")), m_statusCard);
    m_retry->setObjectName(QStringLiteral("delete_account_retry"));
    m_retry->setProperty("buttonStyle", QStringLiteral("outlined"));
    connect(m_retry, &QPushButton::clicked, this, [this] { retry(); });
    statusColumn->addWidget(m_retry, 0, Qt::AlignLeft);
    rows->addWidget(m_statusCard);

    m_acknowledge = new QCheckBox(
        t(QStringLiteral("I understand this cannot be undone. All shop data will be erased from Morvane.")), body);
    m_acknowledge->setObjectName(QStringLiteral("delete_account_acknowledge"));
    m_acknowledge->setStyleSheet(QStringLiteral("QCheckBox#delete_account_acknowledge { color: #1F2937; font-size: 14px; spacing: 10px; }"));
    // The tick, the word, the OTP and the password all report to refreshForm(), which works out
    // again whether the button may be pressed.
    connect(m_acknowledge, &QCheckBox::toggled, this, [this] { refreshForm(); });
    rows->addWidget(m_acknowledge);

    rows->addWidget(caption(t(QStringLiteral("Type DELETE to confirm")), body));
    m_confirmation = new QLineEdit(body);
    m_confirmation->setObjectName(QStringLiteral("delete_account_confirm"));
    m_confirmation->setPlaceholderText(t(QStringLiteral("DELETE")));
    // Typed digits, blanks and signs are refused while the letters around them get in, so "De
    // l3-ete" leaves "Delete". The line edit is the validator's parent and deletes it.
    m_confirmation->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), m_confirmation));
    m_confirmation->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    connect(m_confirmation, &QLineEdit::textChanged, this, [this] { refreshForm(); });
    rows->addWidget(m_confirmation);

    // This part and the password part are both built; which one shows is known only when the
    // preview says whether an OTP is available.
    m_otpPart = new QWidget(body);
    auto* otpColumn = new QVBoxLayout(m_otpPart);
    otpColumn->setContentsMargins(0, 0, 0, 0);
    otpColumn->setSpacing(6);
    m_otpHeading = caption({}, m_otpPart);
    m_otpHeading->setObjectName(QStringLiteral("delete_account_otp_heading"));
    otpColumn->addWidget(m_otpHeading);
    auto* otpLine = new QHBoxLayout;
    otpLine->setSpacing(10);
    m_otp = new QLineEdit(m_otpPart);
    m_otp->setObjectName(QStringLiteral("delete_account_otp"));
    m_otp->setPlaceholderText(QStringLiteral("OTP"));
    m_otp->setAccessibleName(QStringLiteral("OTP"));
    // The limit counts characters, not digits, and the input hints below only advise on-screen
    // keyboards. A letter can thus get in: typing "12a4567" leaves "12a456", which holds five
    // digits.
    m_otp->setMaxLength(6);
    m_otp->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    connect(m_otp, &QLineEdit::textChanged, this, [this] { refreshForm(); });
    otpLine->addWidget(m_otp, 1);
    m_sendOtp = new QPushButton(t(QStringLiteral("Send OTP")), m_otpPart);
    m_sendOtp->setObjectName(QStringLiteral("delete_account_send_otp"));
    m_sendOtp->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_sendOtp, &QPushButton::clicked, this, [this] { sendOtp(); });
    otpLine->addWidget(m_sendOtp);
    otpColumn->addLayout(otpLine);
    rows->addWidget(m_otpPart);

    m_passwordPart = new QWidget(body);
    auto* passwordColumn = new QVBoxLayout(m_passwordPart);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    passwordColumn->setSpacing(6);
    passwordColumn->addWidget(caption(t(QStringLiteral("Confirm with your login password")), m_passwordPart));
    m_password = new QLineEdit(m_passwordPart);
    m_password->setObjectName(QStringLiteral("delete_account_password"));
    m_password->setPlaceholderText(t(QStringLiteral("Password")));
    m_password->setAccessibleName(t(QStringLiteral("Password")));
    m_password->setEchoMode(QLineEdit::Password);
    connect(m_password, &QLineEdit::textChanged, this, [this] { refreshForm(); });
    passwordColumn->addWidget(m_password);
    rows->addWidget(m_passwordPart);

    rows->addSpacing(6);
    m_submit = new QPushButton(t(QStringLiteral("Request to delete my data")), body);
    m_submit->setObjectName(QStringLiteral("delete_account_submit"));
    m_submit->setMinimumHeight(52);
    // While busy the button is disabled too, so both of the last two rules match. They are equally
    // specific, so the later one wins and keeps the button red; swapped, the white spinner would
    // stand on pale pink.
    m_submit->setStyleSheet(QStringLiteral(
        "QPushButton#delete_account_submit { background: #DC2626; color: #FFFFFF; border-radius: 16px; font-size: 15px;"
        " font-weight: 700; padding: 0 16px; }"
        "QPushButton#delete_account_submit:disabled { background: #FEE2E2; color: #991B1B; }"
        "QPushButton#delete_account_submit[busy=\"true\"] { background: #DC2626; }"));
    // A layout inside the button keeps the spinner centred at any width. The button's own text is
    // emptied while it turns, so the two do not overlap.
    auto* submitContent = new QHBoxLayout(m_submit);
    m_submitSpinner = new BusySpinner(20, 2, Qt::white, m_submit);
    m_submitSpinner->hide();
    submitContent->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, [this] { requestDeletion(); });
    rows->addWidget(m_submit);
    rows->addStretch(1);
    return form.scroll;
}

// Loading comes first, then the error, then the form. An error counts only while there is no
// preview, so once a preview has been taken the form is not replaced by the failed face. The form
// is refreshed before it is brought to the front, so no old values flash up.
void DeleteAccountPage::showState() {
    if (m_loading) {
        m_stack->setCurrentIndex(0);
    } else if (m_loadError && !m_preview) {
        m_loadErrorText->setText(*m_loadError);
        m_stack->setCurrentIndex(1);
    } else {
        refreshForm();
        m_stack->setCurrentIndex(2);
    }
}

// Redraws the whole form from the members and the fields and changes none of that state, so it can
// be called after any change and as often as needed. It also has to work without a preview, when
// the counts are hidden and the password part is the one shown.
void DeleteAccountPage::refreshForm() {
    // Trimmed first, so a name made only of blanks gets the wording without a name instead of
    // empty quotation marks.
    const QString shopName = m_preview ? m_preview->shopName.trimmed() : QString();
    m_warning->setText(shopName.isEmpty()
                           ? t(QStringLiteral("Deleting this account permanently removes the shop from Morvane and every "
                                            "signed-in device."))
                           : t(QStringLiteral("Deleting “%1” permanently removes the shop from Morvane and every signed-in "
                                            "device."))
                                 .arg(shopName));
    m_counts->setVisible(m_preview.has_value());
    if (m_preview) {
        // Same order as countNames in buildForm(); a swap here would put the numbers beside the
        // wrong labels.
        const std::int64_t counts[] = {m_preview->products, m_preview->bills, m_preview->customers, m_preview->staff,
                                       m_preview->devices};
        for (int i = 0; i < 5; ++i) m_countValues[i]->setText(QString::number(counts[i]));
    }

    // A failed request counts as open as well: the status card stays, Retry appears in it, and the
    // confirming word and the password stay locked so that the same request is retried rather than
    // a second one begun.
    const bool open = deletionRequestOpen(m_status);
    m_statusCard->setVisible(open);
    if (open) {
        const DeletionStatusText text = deletionStatusText(m_status, m_lastError);
        m_statusHeading->setText(text.heading);
        m_statusBody->setText(text.body);
        m_retry->setVisible(text.failed);
        m_retry->setEnabled(!m_busy);
        setStyleFlag(m_statusCard, "failed", text.failed);
    }

    m_acknowledge->setEnabled(!m_busy);
    m_confirmation->setEnabled(!m_busy && !open);
    // requestDeletion() makes the same choice from the same field. The two must agree, or the page
    // would ask for one secret and send the other.
    const bool byOtp = m_preview && m_preview->otpAvailable;
    m_otpPart->setVisible(byOtp);
    m_passwordPart->setVisible(!byOtp);
    const QString masked = m_preview ? m_preview->phoneMasked : QString();
    m_otpHeading->setText(masked.isEmpty() ? QStringLiteral("WhatsApp OTP")
                                           : QStringLiteral("WhatsApp OTP · ") + masked);
    m_otp->setEnabled(!m_busy);
    m_sendOtp->setText(m_otpSent ? t(QStringLiteral("Resend")) : t(QStringLiteral("Send OTP")));
    m_sendOtp->setEnabled(!m_busy);
    m_password->setEnabled(!m_busy && !open);

    // Worked out after the fields have been brought up to date, from the same canSubmit() that
    // requestDeletion() asks again on a click.
    m_submit->setEnabled(canSubmit());
    m_submit->setText(m_busy ? QString() : t(QStringLiteral("Request to delete my data")));
    setStyleFlag(m_submit, "busy", m_busy);  // red under the white mark
    m_submitSpinner->setVisible(m_busy);
}

// Every change of m_busy goes through here, so the controls and the spinner stay in step with it.
// Callers store a new status or m_otpSent before setBusy(false), because the refresh inside reads
// them.
void DeleteAccountPage::setBusy(bool busy) {
    m_busy = busy;
    refreshForm();
}

// Only gathers the facts; the decision is made in mayRequestDeletion(). For a shop without OTP,
// "Delete" and a password are not enough until the box is ticked too. A true result also means
// m_preview is set, which requestDeletion() relies on.
bool DeleteAccountPage::canSubmit() const {
    return mayRequestDeletion({.busy = m_busy,
                               .previewLoaded = m_preview.has_value(),
                               .acknowledged = m_acknowledge->isChecked(),
                               .status = m_status,
                               .confirmation = m_confirmation->text(),
                               .otpAvailable = m_preview && m_preview->otpAvailable,
                               .otp = m_otp->text(),
                               .password = m_password->text()});
}

// Takes the preview's status as it is, where empty means that no request exists. The answers to a
// confirm or a retry do not come through here, as an empty status there becomes "requested".
void DeleteAccountPage::takeStatus(const AccountDeletionStatus& deletion) {
    m_status = deletion.status;
    m_lastError = deletion.lastError;
}

// Fetches the preview for the first time and again from the failed face's Retry. Without a token
// it shows the failed face and sends nothing. A deactivated account or an expired session leaves
// the page with m_loading still true; any other failure ends on the failed face.
QCoro::Task<> DeleteAccountPage::load() {
    const std::optional<QString> token = signedInToken();
    if (!token) {
        m_loading = false;
        m_loadError = QStringLiteral("Not signed in");
        showState();
        co_return;
    }
    m_loading = true;
    m_loadError.reset();
    showState();
    // The page can be closed while the answer is on its way, so `this` may be dangling after the
    // wait. The pointer then reads null, and the copy of the navigation lives in the coroutine,
    // not in the page.
    QPointer<DeleteAccountPage> self(this);
    const PageNavigation navigation = m_services.navigation;
    try {
        QCoro::Task<AccountDeletePreview> fetching = AuthApi(m_services.http).accountDeletePreview(*token);
        AccountDeletePreview preview = co_await std::move(fetching);
        if (!self) co_return;
        // Must come before the move below, which empties `preview`.
        takeStatus(preview.deletion);
        m_preview = std::move(preview);
        m_loading = false;
        showState();
        watchStatus();
        // The shop may already have been erased before the page was opened; then there is nothing
        // to poll and the device is cleaned up at once.
        if (m_status == QLatin1String("completed")) finishLocal();
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        // No request of this page is open yet: a deactivated account is no deleted one.
        if (hasCode(refusal, "INACTIVE")) {
            endDeactivated(refusal);
            co_return;
        }
        if (sessionExpired(refusal)) {
            endExpiredSession(navigation);
            co_return;
        }
        m_loading = false;
        m_loadError = refusal.error();
        showState();
    } catch (...) {
        // Whatever is not a refusal by the server ends up here, such as a missing network, and
        // gets a fixed text because there is no message from the server to show.
        if (!self) co_return;
        m_loading = false;
        m_loadError = QStringLiteral("Could not load account. Check your connection.");
        showState();
    }
}

// Drops the pending timer before arming a new one, so at most one is waiting. "processing" brings
// a refresh() after 3000 ms; "failed", "completed" or an empty status leaves m_poll null, and
// polling() is false.
void DeleteAccountPage::watchStatus() {
    m_poll.reset();
    if (deletionRunning(m_status)) m_poll = m_services.timers.startOneShot(kPollMs, [this] { refresh(); });
}

// One poll, run from the timer. It sets neither m_loading nor m_busy, so the form stays in view
// and usable meanwhile. Unlike load(), it treats most failures as passing and keeps the last known
// status, so that one lost answer does not end the following.
QCoro::Task<> DeleteAccountPage::refresh() {
    m_poll.reset();  // it fired; the next one comes from the answer
    const std::optional<QString> token = signedInToken();
    // The session ended between two ticks. The timer has been dropped already, so polling simply
    // stops.
    if (!token) co_return;
    QPointer<DeleteAccountPage> self(this);
    const PageNavigation navigation = m_services.navigation;
    try {
        QCoro::Task<AccountDeletePreview> fetching = AuthApi(m_services.http).accountDeletePreview(*token);
        AccountDeletePreview preview = co_await std::move(fetching);
        if (!self) co_return;
        takeStatus(preview.deletion);
        m_preview = std::move(preview);
        showState();
        // Completed leaves the page for good; for any other status watchStatus() decides whether
        // another tick is due, so a failed deletion stops here.
        if (m_status == QLatin1String("completed")) finishLocal();
        else watchStatus();
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        if (hasCode(refusal, "INACTIVE")) {
            // Deactivated while the server erases the shop it was asked to: that is the erasing.
            // Any other time it is only deactivated, and nothing here is wiped.
            if (deletionRunning(m_status)) finishLocal();
            else endDeactivated(refusal);
        } else if (sessionExpired(refusal)) {
            endExpiredSession(navigation);
        } else if (refusal.status() == 403) {
            // Refused to this login (not the owner, not allowed): asking again changes nothing.
            AppToast::error(this, refusal.error());
        } else {
            // Any other refusal, such as a 500, says nothing about the request itself. m_status is
            // unchanged, so a running request gets its next tick.
            watchStatus();
        }
    } catch (...) {
        // No answer this time (no network, a time-out): the next tick asks again.
        if (self) watchStatus();
    }
}

// Asks the user, sends the one confirming call, then hands over to polling. The button is disabled
// when canSubmit() is false, but the method is public and checks for itself; that check also makes
// the m_preview-> below valid.
QCoro::Task<> DeleteAccountPage::requestDeletion() {
    if (!canSubmit()) co_return;
    if (!signedInToken()) co_return;
    QPointer<DeleteAccountPage> self(this);
    const QString name = m_preview->shopName.trimmed();
    QCoro::Task<bool> asking = m_services.confirm(
        this, {.title = QStringLiteral("Delete shop permanently?"),
               .message = QStringLiteral("This removes %1 and all bills, products, customers, staff and devices. This "
                                         "cannot be undone.")
                              .arg(name.isEmpty() ? QStringLiteral("your shop") : name),
               .confirmLabel = QStringLiteral("Delete forever"),
               .destructive = true});
    // The dialog is a wait like any other: meanwhile the page may be gone or another call may have
    // started. `self` has to be tested before m_busy, which is read through the page.
    if (!co_await std::move(asking) || !self || m_busy) co_return;
    // Read again, because the session may have ended or changed while the dialog was open.
    // m_preview needs no such check, since it is never emptied once set.
    const std::optional<QString> token = signedInToken();
    if (!token) co_return;
    const PageNavigation navigation = m_services.navigation;
    // Only the way this account confirms is sent: the OTP's digits, or the password as typed.
    const bool byOtp = m_preview->otpAvailable;
    const QString otp = byOtp ? otpDigits(m_otp->text()) : QString();
    const QString password = byOtp ? QString() : m_password->text();
    // Set only after the user agreed, so a declined question leaves the form as it was. From here
    // on the controls are locked until one of the paths below frees them.
    setBusy(true);
    try {
        QCoro::Task<AccountDeletionStatus> confirming =
            AuthApi(m_services.http).confirmAccountDelete(otp, password, *token);
        const AccountDeletionStatus deletion = co_await std::move(confirming);
        if (!self) co_return;
        // The server accepted the call, so an answer without a status is read as a request
        // received. Left empty, it would mean "no request": the form would unlock and no polling
        // would start.
        m_status = deletion.status.isEmpty() ? QStringLiteral("requested") : deletion.status;
        m_lastError = deletion.lastError;
        setBusy(false);
        // The server may be done within the same call; then the device is wiped at once and no
        // success message is shown.
        if (m_status == QLatin1String("completed")) {
            finishLocal();
            co_return;
        }
        watchStatus();
        AppToast::success(this, t(QStringLiteral("Deletion requested. This shop will be removed in the background.")),
                          t(QStringLiteral("Request received")));
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        // Frees the form before the error is told. What was typed stays in the fields, so the user
        // can correct it and send again; no refusal of this call wipes anything.
        setBusy(false);
        if (sessionExpired(refusal)) endExpiredSession(navigation);
        else AppToast::error(this, refusal.error(), t(QStringLiteral("Could not delete")));
    } catch (...) {
        if (!self) co_return;
        setBusy(false);
        AppToast::error(this, t(QStringLiteral("Could not delete account. Try again.")), t(QStringLiteral("Could not delete")));
    }
}

// Asks the server to send a code to the owner's WhatsApp. It shares m_busy with the other calls,
// so a second click or a deletion request cannot overlap with it.
QCoro::Task<> DeleteAccountPage::sendOtp() {
    const std::optional<QString> token = signedInToken();
    if (!token || m_busy) co_return;
    QPointer<DeleteAccountPage> self(this);
    const PageNavigation navigation = m_services.navigation;
    setBusy(true);
    try {
        QCoro::Task<DeleteOtpResult> sending = AuthApi(m_services.http).requestAccountDeleteOtp(*token);
        const DeleteOtpResult sent = co_await std::move(sending);
        if (!self) co_return;
        // Set before setBusy(false), whose refresh turns the button's text into "Resend". A failed
        // sending leaves it false and the text as it was.
        m_otpSent = true;
        setBusy(false);
        AppToast::success(this, t(QStringLiteral("OTP sent to ")) + sent.phoneMasked, QStringLiteral("WhatsApp"));
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        setBusy(false);
        if (sessionExpired(refusal)) endExpiredSession(navigation);
        else AppToast::error(this, refusal.error(), t(QStringLiteral("OTP failed")));
    } catch (...) {
        if (!self) co_return;
        setBusy(false);
        AppToast::error(this, t(QStringLiteral("Could not send OTP")), t(QStringLiteral("OTP failed")));
    }
}

// Asks the server to take up the failed request again, without the word or a secret. Here a 401 is
// shown like any other refusal and the session is kept, unlike in the other calls.
QCoro::Task<> DeleteAccountPage::retry() {
    const std::optional<QString> token = signedInToken();
    if (!token || m_busy) co_return;
    QPointer<DeleteAccountPage> self(this);
    setBusy(true);
    try {
        QCoro::Task<AccountDeletionStatus> retrying = AuthApi(m_services.http).retryAccountDelete(*token);
        const AccountDeletionStatus deletion = co_await std::move(retrying);
        if (!self) co_return;
        m_status = deletion.status.isEmpty() ? QStringLiteral("requested") : deletion.status;
        m_lastError = deletion.lastError;
        setBusy(false);
        // A status that runs again starts the polling, which had stopped when the deletion failed.
        watchStatus();
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        setBusy(false);
        AppToast::error(this, refusal.error(), t(QStringLiteral("Could not retry")));
    } catch (...) {
        if (!self) co_return;
        setBusy(false);
        AppToast::error(this, t(QStringLiteral("Could not retry deletion")), t(QStringLiteral("Could not retry")));
    }
}

// The one place that wipes this device. It is reached when the server reports "completed", or
// INACTIVE while a request is running. The callers do nothing after it, as the navigation may take
// the page away.
void DeleteAccountPage::finishLocal() {
    m_poll.reset();
    try {
        LocalUserData::wipeAfterAccountDelete();
    } catch (const std::exception& error) {
        // What was not emptied stays under the deleted account, so another account's sign-in
        // sets it aside and wipes it.
        AppToast::error(this, QString::fromUtf8(error.what()), t(QStringLiteral("Could not clear this device")));
    }
    // Comes after the wipe and also runs when the wipe failed: the account no longer exists on the
    // server, so its session is of no use either way.
    AuthSession::instance().clear();
    if (m_services.navigation.go) m_services.navigation.go(QStringLiteral("/trial-onboarding"));
}

// Counterpart of finishLocal() that leaves the business data alone, bills not yet pushed included.
// The reason is handed to the session for the sign-in to show; an empty one is passed if the
// refusal yields none.
void DeleteAccountPage::endDeactivated(const AuthApiException& refusal) {
    m_poll.reset();
    AuthSession::instance().forceLogout(signOutReason(refusal).value_or(QString()));
    if (m_services.navigation.go) m_services.navigation.go(QStringLiteral("/login"));
}

}  // namespace morvane
