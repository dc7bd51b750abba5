// The sign-in screen: its two layouts, its two modes and the requests behind them.
#include "features/auth/presentation/pages/login_page.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/auth/auth_api.h"
#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/reply_fields.h"
#include "core/auth/trial_api.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/network/server_address.h"
#include "core/network/server_trust.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/phone_number.h"
#include "core/utils/timer_awaits.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/otp_verified_burst.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "core/window/desktop_fullscreen_button.h"
#include "features/auth/domain/dial_country.h"
#include "features/auth/domain/mobile_entry.h"
#include "features/auth/domain/session_entry.h"
#include "features/auth/presentation/widgets/wa_art.h"

namespace morvane {

namespace {

// How long the success animation stays up after a correct code before the shop is entered.
constexpr int kVerifiedPauseMs = 900;
// The longest number the field takes for codes other than "91". It matches the upper limit in
// mobileNumberProblem, so change the two together.
constexpr int kOtherCountryDigits = 12;
// The channel value that replaces typing a code with calling a number; submitMobile and refresh
// both branch on it.
const QString kMissedCall = QStringLiteral("missed_call");

// Plain text is set explicitly because some labels show text from the server, such as errors and
// masked numbers. With Qt's automatic format, anything in them that looks like markup would be
// rendered instead of shown.
QLabel* textLabel(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// Starts hidden; validPasswordForm shows or hides it at each attempt to sign in.
QLabel* requiredLabel(QWidget* parent, const char* name) {
    QLabel* label = textLabel(t("Required"), parent, QStringLiteral("color: #DC2626; font-size: 12px;"));
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
    return label;
}

// A reply field as text; none when absent, null or empty.
std::optional<QString> presentText(const nlohmann::ordered_json& reply, const char* key) {
    std::optional<QString> text = replyValueText(reply, key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

// Builds all widgets first and fills them last: applyLayout and refresh use the panel, the form
// and its fields without null checks, so both must stay after buildWidePanel and buildForm. The
// logout reason goes straight into m_error, since the closing refresh shows it.
LoginPage::LoginPage(SignInServices services, bool passwordMode, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_mode(passwordMode ? LoginMode::password : LoginMode::mobile) {
    setObjectName(QStringLiteral("loginPage"));

    m_widePanel = buildWidePanel();
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("loginFormArea"));
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(24, 32, 24, 32);
    areaColumn->addStretch(1);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    m_form = buildForm();
    // The stretch of 100 against 1 on either side gives the form nearly all the width until it
    // reaches the maximum set in applyLayout; from there the side stretches share the rest and
    // keep it centred.
    centred->addWidget(m_form, 100);
    centred->addStretch(1);
    areaColumn->addLayout(centred);
    areaColumn->addStretch(1);

    auto* scroll = plainScrollArea(nullptr, this);
    // The scroll area and its content are transparent so that the background drawn in paintEvent
    // shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#loginFormArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(area);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // While the panel is visible the width is split 5 to 4, so 1800 pixels give it 1000 and the
    // form area 800. When applyLayout hides the panel, the form area gets the whole width.
    root->addWidget(m_widePanel, 5);
    root->addWidget(scroll, 4);

    // Stands outside the layouts, so resizeEvent has to place it; it is absent when no fullscreen
    // service was given.
    if (m_services.fullscreen) m_fullscreenButton = new DesktopFullscreenButton(*m_services.fullscreen, false, this);

    // Shown once: taking the reason deletes it.
    if (std::optional<QString> reason = AuthSession::instance().takeLogoutReason(); reason && !reason->isEmpty())
        m_error = std::move(reason);

    // Runs once the event loop is reached, when the page may have been shown and a field focused.
    // With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { dismissKeyboard(); });
    applyLayout();
    refresh();
}

LoginPage::~LoginPage() = default;

QWidget* LoginPage::buildWidePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("loginWidePanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The rule is bound to the object name, so the dark background does not spread to the labels
    // and art inside the panel.
    panel->setStyleSheet(QStringLiteral("QWidget#loginWidePanel { background: #111827; }"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(48, 40, 48, 48);
    column->setSpacing(14);
    column->addWidget(new WaArt(QStringLiteral("brand_logo"), 48, panel), 0, Qt::AlignLeft);
    column->addStretch(1);
    column->addWidget(new WaArt(QStringLiteral("pos_terminal"), 0, panel));
    column->addWidget(textLabel(t(QStringLiteral("Counter")), panel,
                                QStringLiteral("color: #A78BFA; font-size: 13px; font-weight: 700; "
                                               "letter-spacing: 1px;")));
    column->addWidget(textLabel(t(QStringLiteral("Billing for the shop floor")), panel,
                                QStringLiteral("color: white; font-size: 34px; font-weight: 800;")));
    column->addWidget(textLabel(t(QStringLiteral("Items on the left. The open bill stays on the right.")), panel,
                                QStringLiteral("color: #D1D5DB; font-size: 16px;")));
    column->addStretch(1);
    return panel;
}

// Stacks the parts of both modes in one column and leaves it to refresh to show those that fit the
// current state. The error box sits above the fields, so both modes share it. The form has no
// parent yet; it gets one when the constructor puts it in the layout.
QWidget* LoginPage::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_logo = new WaArt(QStringLiteral("brand_logo"), 52, form);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);

    m_title = textLabel(t(QStringLiteral("Sign in to your shop")), form,
                        QStringLiteral("font-size: 26px; font-weight: 800; color: #1F2937;"));
    m_subtitle = textLabel(t(QStringLiteral("Use your mobile number or username")), form,
                           QStringLiteral("font-size: 15px; color: #6B7280;"));
    column->addWidget(m_title);
    column->addWidget(m_subtitle);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    m_mobileChip = new QPushButton(t(QStringLiteral("Mobile")), form);
    m_mobileChip->setObjectName(QStringLiteral("loginModeMobile"));
    m_passwordChip = new QPushButton(t(QStringLiteral("Password")), form);
    m_passwordChip->setObjectName(QStringLiteral("loginModePassword"));
    // The chips are not an exclusive button group: a click flips the chip by itself, and refresh
    // then sets both from m_mode.
    for (QPushButton* chip : {m_mobileChip, m_passwordChip}) {
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(40);
        chips->addWidget(chip);
    }
    connect(m_mobileChip, &QPushButton::clicked, this, [this] { pickMode(LoginMode::mobile); });
    connect(m_passwordChip, &QPushButton::clicked, this, [this] { pickMode(LoginMode::password); });
    column->addLayout(chips);

    m_errorBox = textLabel(QString(), form,
                           QStringLiteral("color: #DC2626; background: #FEE2E2; border-radius: 10px; padding: 10px 12px;"));
    m_errorBox->setObjectName(QStringLiteral("loginError"));
    column->addWidget(m_errorBox);

    m_passwordFields = buildPasswordFields();
    m_otpFields = buildOtpFields();
    column->addWidget(m_passwordFields);
    column->addWidget(m_otpFields);

    // One button serves both modes, so the mode is read at the click and not when the button is
    // built. The label and the visibility come from refresh.
    m_submit = new PrimaryButton(QString(), [this] {
        if (m_mode == LoginMode::password)
            submitPassword();
        else
            submitMobile();
    }, form);
    m_submit->setObjectName(QStringLiteral("loginSubmit"));
    column->addWidget(m_submit);

    m_newShop = new QPushButton(t(QStringLiteral("New shop? Start with WhatsApp")), form);
    m_newShop->setObjectName(QStringLiteral("loginNewShop"));
    m_newShop->setFlat(true);
    m_newShop->setCursor(Qt::PointingHandCursor);
    connect(m_newShop, &QPushButton::clicked, this, [this] {
        if (m_busy) return;
        const auto go = m_services.go;  // the navigation may close this screen
        go(QStringLiteral("/trial-onboarding"));
    });
    column->addWidget(m_newShop, 0, Qt::AlignHCenter);

    m_footer = textLabel(t(QStringLiteral("Works offline after first login. Data syncs when online.")), form,
                         QStringLiteral("font-size: 12px; color: #6B7280;"));
    column->addWidget(m_footer);
    return form;
}

// Return in the user name moves to the password, and Return there submits, so the form can be
// filled without a mouse.
QWidget* LoginPage::buildPasswordFields() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QColor iconColor = QColor::fromRgba(AppFixedColors::kSecondaryText);

    QLabel* usernameCaption = textLabel(t("Username"), box);
    column->addWidget(usernameCaption);
    m_username = new QLineEdit(box);
    m_username->setObjectName(QStringLiteral("loginUsername"));
    usernameCaption->setBuddy(m_username);  // the caption names the field for a screen reader
    m_username->addAction(appIcon(AppIconKind::person, iconColor, 18), QLineEdit::LeadingPosition);
    column->addWidget(m_username);
    m_usernameRequired = requiredLabel(box, "loginUsernameRequired");
    column->addWidget(m_usernameRequired);

    column->addSpacing(6);
    QLabel* passwordCaption = textLabel(t("Password"), box);
    column->addWidget(passwordCaption);
    m_password = new QLineEdit(box);
    m_password->setObjectName(QStringLiteral("loginPassword"));
    passwordCaption->setBuddy(m_password);
    m_password->addAction(appIcon(AppIconKind::lock, iconColor, 18), QLineEdit::LeadingPosition);
    // Created without an icon, as refresh picks it from m_passwordHidden and runs before the page
    // is first shown.
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("loginPasswordEye"));
    connect(m_eye, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refresh();
    });
    column->addWidget(m_password);
    m_passwordRequired = requiredLabel(box, "loginPasswordRequired");
    column->addWidget(m_passwordRequired);

    // setFocus has an overload that takes a focus reason; the empty qOverload picks the one
    // without arguments, which fits this signal.
    connect(m_username, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) submitPassword();
    });
    return box;
}

// Builds three steps in one box: the number, the code, and the call to make when no code could be
// delivered. They take turns: refresh shows one of them, chosen by m_codeSent and m_channel.
QWidget* LoginPage::buildOtpFields() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(textLabel(t(QStringLiteral("Shop owner and staff both sign in here with WhatsApp OTP.")), box,
                                QStringLiteral("color: #6B7280;")));

    m_numberStep = new QWidget(box);
    auto* numberRow = new QHBoxLayout(m_numberStep);
    numberRow->setContentsMargins(0, 0, 0, 0);
    auto* countryColumn = new QVBoxLayout;
    countryColumn->addWidget(textLabel(t(QStringLiteral("Code")), m_numberStep));
    m_country = new QComboBox(m_numberStep);
    m_country->setObjectName(QStringLiteral("loginCountry"));
    // The country code travels as item data, so pickCountry does not have to parse the shown text
    // of flag and prefix.
    for (const DialCountry& country : dialCountries())
        m_country->addItem(country.flag + QLatin1Char(' ') + country.dialPrefix, country.code);
    // The activated signal comes from a choice by the user, not from changes made in code, so
    // filling the list above does not trigger pickCountry.
    connect(m_country, &QComboBox::activated, this, &LoginPage::pickCountry);
    countryColumn->addWidget(m_country);
    numberRow->addLayout(countryColumn);
    auto* mobileColumn = new QVBoxLayout;
    mobileColumn->addWidget(textLabel(t(QStringLiteral("Mobile number")), m_numberStep));
    m_mobile = new QLineEdit(m_numberStep);
    m_mobile->setObjectName(QStringLiteral("loginMobile"));
    m_mobile->setAccessibleName(t(QStringLiteral("Mobile number")));
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Admits digits alone, so a blank, dash or plus is refused while editing. The length is
    // limited separately, by refresh, since it depends on the country.
    m_mobile->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_mobile));
    m_mobile->addAction(appIcon(AppIconKind::phone, QColor::fromRgba(AppFixedColors::kSecondaryText), 18),
                        QLineEdit::LeadingPosition);
    connect(m_mobile, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) submitMobile();
    });
    mobileColumn->addWidget(m_mobile);
    numberRow->addLayout(mobileColumn, 1);
    column->addWidget(m_numberStep);

    m_codeStep = new QWidget(box);
    auto* codeColumn = new QVBoxLayout(m_codeStep);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    m_codeSentTo = textLabel(QString(), m_codeStep);
    m_codeSentTo->setObjectName(QStringLiteral("loginCodeSentTo"));
    codeColumn->addWidget(m_codeSentTo);
    // The sixth digit submits by itself. The digits handed to the callback are ignored, because
    // submitMobile reads them from the boxes, as it must when Return is the trigger.
    m_code = new OtpDigitBoxes({.onCompleted =
                                    [this](const QString&) {
                                        if (!m_busy) submitMobile();
                                    },
                                .boxHeight = 52},
                               m_codeStep);
    m_code->setObjectName(QStringLiteral("loginCode"));
    // Return checks the code as the last digit does, and says what is missing when it is short.
    connect(m_code->field(), &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) submitMobile();
    });
    codeColumn->addWidget(m_code);
    m_resend = new QPushButton(t(QStringLiteral("Resend OTP")), m_codeStep);
    m_resend->setObjectName(QStringLiteral("loginResend"));
    m_resend->setFlat(true);
    // Goes through the same path as the first request: the number is checked again, and a
    // successful reply replaces the mask, the channel and the typed digits. If it fails,
    // m_codeSent stays set, so the step remains open and the earlier digits stay in place.
    connect(m_resend, &QPushButton::clicked, this, [this] {
        if (!m_busy) sendOtp();
    });
    codeColumn->addWidget(m_resend, 0, Qt::AlignLeft);
    column->addWidget(m_codeStep);

    m_missedCallStep = new QWidget(box);
    auto* missedColumn = new QVBoxLayout(m_missedCallStep);
    missedColumn->setContentsMargins(0, 0, 0, 0);
    m_missedCallText = textLabel(QString(), m_missedCallStep);
    m_missedCallText->setObjectName(QStringLiteral("loginMissedCallText"));
    missedColumn->addWidget(m_missedCallText);
    m_callButton = new QPushButton(m_missedCallStep);
    m_callButton->setObjectName(QStringLiteral("loginCallButton"));
    m_callButton->setProperty("buttonStyle", QStringLiteral("outlined"));
    m_callButton->setIcon(appIcon(AppIconKind::call, AppColorThemeSettings::accent().primary, 18));
    connect(m_callButton, &QPushButton::clicked, this, &LoginPage::callMissedCallNumber);
    missedColumn->addWidget(m_callButton);
    column->addWidget(m_missedCallStep);
    return box;
}

// Changing the mode drops the error and goes back to the number step, so a code requested earlier
// is no longer asked for. The typed number, user name and password are kept.
void LoginPage::pickMode(LoginMode mode) {
    if (m_busy) {
        refresh();  // a checkable chip flips itself on a click; put it back
        return;
    }
    m_mode = mode;
    m_error.reset();
    m_codeSent = false;
    refresh();
}

// The number is shortened when the country changes back to "91", whose limit is lower:
// "123456789012" becomes "1234567890". Whether the result is a valid number is judged later, in
// validMobile. An index below zero means no selection and counts as "91".
void LoginPage::pickCountry(int index) {
    m_countryCode = index >= 0 ? m_country->itemData(index).toString() : QStringLiteral("91");
    if (m_countryCode == QStringLiteral("91")) {
        const QString digits = PhoneNumber::digits(m_mobile->text());
        if (digits.size() > kIndianMobileDigits) m_mobile->setText(digits.left(kIndianMobileDigits));
    }
    refresh();
}

// The number from the last reply comes first; the configured one fills in when the reply had none.
QString LoginPage::missedCallNumber() const {
    return m_missedCallNumber.isEmpty() ? m_services.missedCallNumber : m_missedCallNumber;
}

void LoginPage::callMissedCallNumber() {
    if (m_busy) return;
    QString dialled;
    // Keeps digits and the plus sign, so a number written for reading still makes a valid link:
    // "+91 98765-43210" becomes "tel:+919876543210".
    for (const QChar c : missedCallNumber())
        if ((c >= u'0' && c <= u'9') || c == u'+') dialled += c;
    const QUrl link(QStringLiteral("tel:") + dialled);
    // A supplied opener takes the place of the desktop's own, which lets the caller decide how
    // links are opened.
    if (m_services.openUrl)
        m_services.openUrl(link);
    else
        QDesktopServices::openUrl(link);
}

// Chooses the message for a failure other than a refusal by the server: first a trust error in its
// own words, then the reason the address is unusable, and last the general text with the address
// that was tried.
QString LoginPage::unreachableText(const std::exception& failure) const {
    // A server this computer does not trust, or an address it refuses, is said as it is: checking
    // the internet would not mend it.
    if (const auto* distrust = dynamic_cast<const ServerTrustError*>(&failure)) return QString::fromStdString(distrust->what());
    const std::expected<QUrl, QString> server = ServerAddress::backOffice();
    if (!server) return server.error();
    return QStringLiteral("Cannot reach server. Check internet and API URL (") + server->toString() + QStringLiteral(").");
}

void LoginPage::dismissKeyboard() {
    // There is no on-screen keyboard to wait for on the desktop: giving up the focus is all.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
}

// Both fields are checked before anything is returned, so two empty fields show both hints at
// once. The user name is trimmed, so blanks alone count as missing; the password is not, since
// blanks may belong to it.
bool LoginPage::validPasswordForm() {
    const bool username = !m_username->text().trimmed().isEmpty();
    const bool password = !m_password->text().isEmpty();
    m_usernameRequired->setVisible(!username);
    m_passwordRequired->setVisible(!password);
    return username && password;
}

// Sets the message on failure but does not clear an older one on success; sendOtp does that right
// after.
bool LoginPage::validMobile() {
    const std::optional<QString> problem = mobileNumberProblem(m_countryCode, m_mobile->text());
    if (problem) setError(problem);
    return !problem;
}

// Runs as a coroutine that can outlive the page: the page may be closed while a reply is awaited.
// That is why self is tested after each wait and in both handlers before a member is touched. The
// busy flag is set before the first request, so a second click or Return finds it and does
// nothing.
QCoro::Task<> LoginPage::submitPassword() {
    const QPointer<LoginPage> self(this);
    dismissKeyboard();
    if (m_busy || !validPasswordForm()) co_return;
    setBusy(true);
    setError(std::nullopt);
    const AuthApi api(m_services.http);
    // Named locals moved into every call: GCC 12 destroys a temporary argument of a coroutine
    // twice when the call sits inside a co_await.
    QString username = m_username->text().trimmed();
    QString password = m_password->text();
    try {
        LoginResult reply = co_await api.login(std::move(username), std::move(password));
        // If the page was closed during the request, the reply is dropped here and no session is
        // adopted.
        if (!self) co_return;
        co_await enterSession(std::move(reply));
    } catch (const AuthApiException& refusal) {
        if (self) setError(refusal.error());
    } catch (const std::exception& failure) {
        if (self) setError(unreachableText(failure));
    }
    // Reached after success and failure alike, so the form becomes usable again if the page is
    // still there.
    if (self) setBusy(false);
}

// Serves the submit button, Return and the last code digit. Before a code was sent it asks for one
// through sendOtp; after that it checks the code or, on the missed call channel, asks the server
// whether the call arrived. It then hands the reply to enterSession.
QCoro::Task<> LoginPage::submitMobile() {
    if (!m_codeSent) {
        co_await sendOtp();
        // Nothing of the page is used after this wait, as it may have been closed meanwhile;
        // sendOtp does its own clearing up.
        co_return;
    }
    if (m_busy || m_verified) co_return;
    const QPointer<LoginPage> self(this);
    dismissKeyboard();
    const bool missedCall = m_channel == kMissedCall;
    // A missed call has no code, so an empty one is sent together with the missedCall option.
    const QString code = missedCall ? QString() : m_code->digits();
    // Tested before the busy flag is set, so this early return leaves nothing to undo. Four digits
    // and Return, for example, show the message without a request.
    if (!missedCall && code.size() != OtpDigitBoxes::kLength) {
        setError(t(QStringLiteral("Enter the 6-digit OTP")));
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);
    const TrialApi api(m_services.http);
    TimerSource& timers = m_services.timers;
    QString countryCode = m_countryCode;
    QString mobile = m_mobile->text().trimmed();
    QString otp = code;
    TrialApi::ActivateOptions options{.loginOnly = true, .missedCall = missedCall};
    try {
        ActivationResult reply =
            co_await api.activate(std::move(countryCode), std::move(mobile), std::move(otp), std::move(options));
        if (!self) co_return;
        // A typed code is confirmed with the animation for 900 ms before the shop opens. The page
        // stays busy during the pause and can still be closed, hence the second test of self.
        if (!missedCall) {
            setVerified(true);
            co_await pauseFor(timers, kVerifiedPauseMs);
            if (!self) co_return;
        }
        co_await enterSession(std::move(reply));
    } catch (const AuthApiException& refusal) {
        if (self) {
            // A refused code is gone, so the next six digits are a new attempt.
            m_code->field()->clear();
            setError(refusal.error());
        }
    } catch (const std::exception& failure) {
        // Unlike a refusal, a failed connection leaves the digits in the boxes, so Return can send
        // the same code again.
        if (self) setError(unreachableText(failure));
    }
    if (!self) co_return;
    // Also takes the animation down when entering the shop failed after the code had been
    // accepted; otherwise it would stay over the error message.
    setVerified(false);
    setBusy(false);
}

// Asks the server for a code and stores how it was delivered; the first request and the resend
// both come here. A number that fails validMobile ends the call before anything is sent.
QCoro::Task<> LoginPage::sendOtp() {
    const QPointer<LoginPage> self(this);
    dismissKeyboard();
    if (m_busy || !validMobile()) co_return;
    setBusy(true);
    setError(std::nullopt);
    const TrialApi api(m_services.http);
    QString countryCode = m_countryCode;
    QString mobile = m_mobile->text().trimmed();
    try {
        const nlohmann::ordered_json reply = co_await api.startOtp(std::move(countryCode), std::move(mobile), true);
        if (!self) co_return;
        m_maskedPhone = presentText(reply, "phone_masked");
        m_channel = presentText(reply, "channel").value_or(QStringLiteral("whatsapp"));
        m_missedCallNumber = presentText(reply, "missed_call").value_or(QString());
        m_code->field()->clear();
        // Set only after the reply has been read, so a failed first request stays at the number
        // step. The new step appears with the refresh inside setBusy below.
        m_codeSent = true;
    } catch (const AuthApiException& refusal) {
        if (self) setError(refusal.error());
    } catch (const std::exception& failure) {
        // An untrusted server or an unusable address gets its exact text, because the advice to
        // check the internet would mislead there. Nothing here reads a member, so it may run
        // before self is tested.
        const bool distrusted = dynamic_cast<const ServerTrustError*>(&failure) || !ServerAddress::backOffice();
        if (self) setError(distrusted ? unreachableText(failure) : t(QStringLiteral("Could not send OTP. Check your internet.")));
    }
    if (self) setBusy(false);
}

// The common end of both ways to sign in: adopts the session, waits for the shop to be entered,
// then navigates. The reply is taken by value because it must live in the coroutine across the
// wait. Exceptions are not caught here; they reach the handlers in submitPassword and
// submitMobile.
QCoro::Task<> LoginPage::enterSession(LoginResult reply) {
    const QPointer<LoginPage> self(this);
    // Copied: the navigation at the end may close this screen.
    const SignInServices services = m_services;
    // Comes before enterShop, so the session is already adopted when the shop is entered. The
    // default options apply, so the staff role and the business profile of the reply are both
    // taken over.
    adoptSignIn(reply, {services.businessProfile, services.clock, services.checkAccountNow});
    if (!self) co_return;
    std::optional<nlohmann::ordered_json> shop = reply.shop;
    std::optional<nlohmann::ordered_json> businessProfile = reply.businessProfile;
    co_await services.enterShop(std::move(shop), std::move(businessProfile));
    // If the page was closed while the shop was being entered, the navigation is left out.
    if (!self) co_return;
    services.go(QStringLiteral("/splash"));
}

// Busy changes go through here, because the flag alone changes nothing on screen; refresh disables
// or enables the controls from it.
void LoginPage::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// Passing no value hides the error box. The whole view is refreshed, so fields changed just before
// become visible as well.
void LoginPage::setError(std::optional<QString> error) {
    m_error = std::move(error);
    refresh();
}

// Holds at most one animation: a repeated true keeps the running one, and false without one does
// nothing, so submitMobile can call it at its end in every case. The overlay covers the whole page
// and is raised above the form.
void LoginPage::setVerified(bool verified) {
    m_verified = verified;
    if (verified && !m_burst) {
        m_burst = new OtpVerifiedBurst(this);
        m_burst->setGeometry(rect());
        m_burst->show();
        m_burst->raise();
    } else if (!verified && m_burst) {
        delete m_burst;
        m_burst = nullptr;
    }
}

// Derives the whole view from the member fields and changes none of them, so it can be called
// after any change and as often as needed. New state that affects the view belongs here and not in
// the handlers, or the next call would undo it.
void LoginPage::refresh() {
    const bool password = m_mode == LoginMode::password;
    const bool missedCall = m_channel == kMissedCall;
    const QString accent = AppColorThemeSettings::accent().primary.name();
    const QColor onAccent = AppPalette::text().onPrimary;
    for (QPushButton* chip : {m_mobileChip, m_passwordChip}) {
        // True for the chip of the current mode: in mobile mode the mobile chip compares false
        // with false and is current, while the password chip compares true with false and is not.
        const bool current = (chip == m_passwordChip) == password;
        // Setting the state in code does not emit clicked, so this does not lead back into
        // pickMode.
        chip->setChecked(current);
        chip->setEnabled(!m_busy);
        chip->setStyleSheet(current ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                                     "border-radius: 20px; font-weight: 700; }")
                                          .arg(accent, onAccent.name())
                                    : QStringLiteral("QPushButton { background: white; color: #1F2937; border: 1px "
                                                     "solid #E5E7EB; border-radius: 20px; }"));
    }
    // The icons are drawn in a fixed colour and do not follow the style sheet, so they are made
    // again to match the text. A QColor made from a plain RGB value is opaque, so the literal
    // needs no alpha part.
    m_mobileChip->setIcon(appIcon(AppIconKind::phone, password ? QColor(0x1F2937) : onAccent, 18));
    m_passwordChip->setIcon(appIcon(AppIconKind::lock, password ? onAccent : QColor(0x1F2937), 18));

    m_errorBox->setText(m_error.value_or(QString()));
    // The box depends on whether there is a value, not on its text; an empty message would show an
    // empty red box, which is why the constructor filters one out.
    m_errorBox->setVisible(m_error.has_value());

    m_passwordFields->setVisible(password);
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(appIcon(m_passwordHidden ? AppIconKind::eye : AppIconKind::eyeCrossed,
                           QColor::fromRgba(AppFixedColors::kSecondaryText), 18));

    m_otpFields->setVisible(!password);
    const bool indian = m_countryCode == QStringLiteral("91");
    // QLineEdit cuts text that is longer than a new limit, so lowering it from 12 to 10 also
    // affects what is already typed.
    m_mobile->setMaxLength(indian ? kIndianMobileDigits : kOtherCountryDigits);
    m_mobile->setPlaceholderText(indian ? QStringLiteral("9876543210") : t(QStringLiteral("Number")));
    // Exactly one of these three conditions holds: no code sent, code sent by message, or call
    // awaited. The channel counts only once m_codeSent is set, so one left over from an earlier
    // request does no harm.
    m_numberStep->setVisible(!m_codeSent);
    m_codeStep->setVisible(m_codeSent && !missedCall);
    m_missedCallStep->setVisible(m_codeSent && missedCall);
    const QList<std::pair<QString, QString>> phone = {
        {QStringLiteral("phone"), m_maskedPhone.value_or(t(QStringLiteral("your number")))}};
    // Any channel other than "sms" gets the WhatsApp wording. For a missed call the text is set
    // too, but its step is hidden.
    m_codeSentTo->setText(m_channel == QStringLiteral("sms")
                              ? t(QStringLiteral("Enter the 6-digit code sent by SMS to {phone}."), phone)
                              : t(QStringLiteral("Enter the 6-digit code sent on WhatsApp to {phone}."), phone));
    m_code->setInputEnabled(!m_busy);
    m_resend->setEnabled(!m_busy);
    m_missedCallText->setText(t(QStringLiteral("WhatsApp could not send the code. Call {number} from {phone} and hang up "
                                               "when it rings. We sign you in only after that call arrives."),
                                {{QStringLiteral("number"), missedCallNumber()},
                                 {QStringLiteral("phone"), m_maskedPhone.value_or(t(QStringLiteral("this number")))}}));
    m_callButton->setText(t(QStringLiteral("Call {number}"), {{QStringLiteral("number"), missedCallNumber()}}));
    m_callButton->setEnabled(!m_busy);

    // The last label is seen on the missed call step alone, because the button is hidden while a
    // code is being typed.
    if (password)
        m_submit->setLabel(t("Sign in"));
    else if (!m_codeSent)
        m_submit->setLabel(t(QStringLiteral("Send OTP")));
    else
        m_submit->setLabel(t(QStringLiteral("I have called — sign in")));
    // The code step has no button: the code is checked as soon as it is complete.
    m_submit->setVisible(password || !m_codeSent || missedCall);
    m_submit->setBusy(m_busy);
    m_newShop->setEnabled(!m_busy);
}

// Switches between the wide and the narrow arrangement and records the choice in m_wide, which
// resizeEvent compares and paintEvent reads.
void LoginPage::applyLayout() {
    m_wide = PosLayout::isDesktop(this);
    m_widePanel->setVisible(m_wide);
    m_form->setMaximumWidth(m_wide ? 420 : 400);
    // Narrow, the form sits at the top with its logo; wide, it is centred beside the panel.
    auto* areaColumn = static_cast<QVBoxLayout*>(m_form->parentWidget()->layout());
    areaColumn->setStretch(0, m_wide ? 1 : 0);
    m_logo->setVisible(!m_wide);
    const Qt::Alignment align = m_wide ? Qt::AlignLeft : Qt::AlignHCenter;
    for (QLabel* label : {m_title, m_subtitle, m_footer}) label->setAlignment(align);
    // The background differs between the two arrangements, so it has to be painted again.
    update();
}

// The layout is redone only when the width class changes, not at each step of a resize. The button
// has no layout and is placed anew each time.
void LoginPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (PosLayout::isDesktop(this) != m_wide) applyLayout();
    if (m_fullscreenButton) {
        m_fullscreenButton->adjustSize();
        // Keeps 12 pixels to the right and top edges: on a page 1000 wide, a button 40 wide starts
        // at 948.
        m_fullscreenButton->move(width() - m_fullscreenButton->width() - 12, 12);
        m_fullscreenButton->raise();
    }
    // Raised last, so the animation stays above the fullscreen button that was raised just before.
    if (m_burst) m_burst->raise();
}

// A press that no child widget took lands here, so clicking an empty spot takes the focus from the
// field.
void LoginPage::mousePressEvent(QMouseEvent* event) {
    dismissKeyboard();
    QWidget::mousePressEvent(event);
}

// Wide, the page is plain white beside the dark panel. Narrow, it fades from the soft accent at
// the top to white at the bottom, with the gradient spanning the current height, so it follows a
// resize.
void LoginPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_wide) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, AppColorThemeSettings::accent().primarySoft);
    wash.setColorAt(1, Qt::white);
    painter.fillRect(rect(), wash);
}

}  // namespace morvane
