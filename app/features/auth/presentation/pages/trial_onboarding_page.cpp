// The sign-up screen: the entry pages' logic, the calls behind them and the two profile steps.
#include "features/auth/presentation/pages/trial_onboarding_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/reply_fields.h"
#include "core/business/business_profile_settings.h"
#include "core/business/business_type_catalog.h"
#include "core/startup/onboarding_gate.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/utils/phone_number.h"
#include "core/utils/timer_awaits.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/otp_verified_burst.h"
#include "features/auth/domain/dial_country.h"
#include "features/auth/domain/mobile_entry.h"
#include "features/auth/domain/session_entry.h"
#include "features/auth/presentation/widgets/business_type_card.h"
#include "features/auth/presentation/widgets/country_picker_sheet.h"
#include "features/auth/presentation/widgets/onboard_shop_art.h"
#include "features/auth/presentation/widgets/wa_otp_page.h"
#include "features/auth/presentation/widgets/wa_phone_page.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "features/auth/presentation/widgets/wa_style.h"
#include "features/auth/presentation/widgets/wa_welcome_page.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// How long the burst covers the screen, in milliseconds, before verifyOtp goes on to
// continueAfterVerified.
constexpr int kVerifiedPauseMs = 900;
// rebuildTypeGrid fills rows from the left: card 5, counted from 0, lands in row 5 / 4 = 1, column
// 5 % 4 = 1.
constexpr int kTypeColumns = 4;
// The one refusal that verifyOtp treats as a step forward and not as a failure.
const QString kInvalidShop = QStringLiteral("INVALID_SHOP");

// Two segments: the first always lit, the second once the type step is reached.
class ProgressBar final : public QWidget {
public:
    // The fixed height of 6 and the corner radius of 3 used in paintEvent belong together: half
    // the height gives fully round ends.
    explicit ProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
    void setSecondLit(bool lit) {
        m_secondLit = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor lit = AppColorThemeSettings::accent().primary;
        // Both segments share what is left after a 6 pixel gap: a width of 206 gives 100 each, and
        // the second starts at 106.
        const double half = (width() - 6) / 2.0;
        p.setBrush(lit);
        p.drawRoundedRect(QRectF(0, 0, half, height()), 3, 3);
        p.setBrush(m_secondLit ? lit : QColor(0xE5, 0xE7, 0xEB));
        p.drawRoundedRect(QRectF(half + 6, 0, half, height()), 3, 3);
    }

private:
    bool m_secondLit = false;
};

QLabel* plainLabel(const QString& text, int weight, qreal size, QRgb color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setWaText(label, weight, size, color);
    return label;
}

// A title whose second part is coloured; both parts are the screen's own texts.
QLabel* twoToneTitle(const QString& first, const QString& second, const QColor& color, QWidget* parent) {
    // The label is rich text, so both parts are escaped before they are joined; otherwise an
    // ampersand or angle bracket in a translation would be read as markup. The span is the only
    // markup let in.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(waSans(800, 26));
    label->setText(first.toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\">").arg(color.name()) +
                   second.toHtmlEscaped() + QStringLiteral("</span>"));
    return label;
}

}  // namespace

// The type list is filled from the catalog's cached or fallback entries first, so rebuildTypeGrid
// has cards to build before loadTypes has an answer. The pages are created before any state is
// shown, because refresh writes to all of them.
TrialOnboardingPage::TrialOnboardingPage(SignInServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_types(BusinessTypeCatalog::cachedOrFallback()) {
    setObjectName(QStringLiteral("trialOnboardingPage"));
    m_stack = new QStackedWidget(this);

    m_welcomePage = new WaWelcomePage(
        [this] {
            m_error.reset();
            setStep(TrialStep::phone);
        },
        [this] {
            const auto go = m_services.go;  // the navigation may close this screen
            go(QStringLiteral("/login?mode=password"));
        });
    m_phonePage = new WaPhonePage({.back =
                                       [this] {
                                           m_error.reset();
                                           setStep(TrialStep::welcome);
                                       },
                                   .pickCountry = [this] { pickCountry(); },
                                   .send = [this] { sendOtp(); }});
    m_otpPage = new WaOtpPage({.back =
                                   [this] {
                                       // Leaving the code page stops the countdown and empties the
                                       // code, so neither carries over to the next number. The
                                       // mobile number itself stays in its field for correction.
                                       m_resendTimer.reset();
                                       m_resendSeconds = 0;
                                       m_error.reset();
                                       codeField()->clear();
                                       setStep(TrialStep::phone);
                                   },
                               .verify = [this](const QString&) { verifyOtp(); },
                               .resend = [this] { sendOtp(); }});
    // Every step keeps the entry pages' phone width in the middle of a wide window.
    for (QWidget* page : {static_cast<QWidget*>(m_welcomePage), static_cast<QWidget*>(m_phonePage),
                          static_cast<QWidget*>(m_otpPage), buildProfileSteps()})
        m_stack->addWidget(centredColumn(page, kFirstRunPageWidth));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_stack);

    // An interrupted profile is resumed where it stopped, with no way back to the code.
    const std::optional<QString>& token = AuthSession::instance().token();
    // Both conditions are needed: the pending flag without a stored token leaves the screen on the
    // welcome step, since completing a profile this way goes without a phone code.
    if (token && !token->isEmpty() && OnboardingGate::shopProfilePending()) {
        m_profileOnly = true;
        // Written directly and not through setStep, as the single refresh at the end of the
        // constructor shows the step and any error together.
        m_step = TrialStep::shop;
    }
    // A session the server ended lands a signed-out owner here: they are told why, once (taking
    // the reason deletes it), as the sign-in page would.
    if (std::optional<QString> reason = AuthSession::instance().takeLogoutReason(); reason && !reason->isEmpty())
        m_error = std::move(reason);
    rebuildTypeGrid();
    refresh();
    // Started last, because a QCoro task runs at once up to its first real wait and may already
    // touch the grid and spinner. Dropping the returned task does not stop it, which is why
    // loadTypes guards itself.
    loadTypes();
}

TrialOnboardingPage::~TrialOnboardingPage() = default;

// Builds the frame that the shop and type steps share: header, error line and button exist once,
// and refresh changes their text and colour per step. Only the body between them is swapped. It
// must run before the first refresh, which uses the pointers set here.
QWidget* TrialOnboardingPage::buildProfileSteps() {
    auto* steps = new QWidget;
    steps->setObjectName(QStringLiteral("trialProfileSteps"));
    auto* column = new QVBoxLayout(steps);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    m_back = new QToolButton(steps);
    m_back->setObjectName(QStringLiteral("trialBack"));
    m_back->setAccessibleName(t(QStringLiteral("Back")));
    m_back->setIcon(appIcon(AppIconKind::arrowBack, QColor::fromRgba(WaColors::kInk), 22));
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, &TrialOnboardingPage::backFromProfile);
    header->addWidget(m_back);
    auto* progress = new ProgressBar(steps);
    // Held as a plain QWidget because ProgressBar is local to this source file. refresh casts it
    // back without a check, so nothing but a ProgressBar may be stored here.
    m_progress = progress;
    header->addWidget(progress, 1);
    m_stepPill = new QLabel(steps);
    m_stepPill->setObjectName(QStringLiteral("trialStepPill"));
    m_stepPill->setStyleSheet(QStringLiteral("background: #EDE9FE; color: #5B21B6; border-radius: 11px; "
                                             "padding: 3px 10px; font-weight: 700;"));
    header->addWidget(m_stepPill);
    column->addLayout(header);

    // The order matters: refresh picks index 0 for the shop body and 1 for the type body.
    m_profileBody = new QStackedWidget(steps);
    m_profileBody->addWidget(buildShopBody());
    m_profileBody->addWidget(buildTypeBody());
    column->addWidget(m_profileBody, 1);

    m_profileError = plainLabel(QString(), 600, 14, WaColors::kError, steps);
    m_profileError->setObjectName(QStringLiteral("trialError"));
    m_profileError->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_profileError);

    // The entry pages' pill, so the whole sign-up has one button.
    m_cta = new WaPillButton(QString(), [this] { next(); }, true, steps);
    m_cta->setObjectName(QStringLiteral("trialCta"));
    column->addWidget(m_cta);
    return steps;
}

QWidget* TrialOnboardingPage::buildShopBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new OnboardShopArt(body));
    column->addWidget(twoToneTitle(t(QStringLiteral("Let’s set up ")), t(QStringLiteral("your shop")),
                                   AppColorThemeSettings::accent().primary, body));
    column->addWidget(plainLabel(t(QStringLiteral("This helps us personalize your experience.")), 500, 15,
                                 WaColors::kMuted, body));
    column->addSpacing(6);
    column->addWidget(plainLabel(t(QStringLiteral("Shop / Business Name")), 700, 14, WaColors::kInk, body));
    m_shopName = new QLineEdit(body);
    m_shopName->setObjectName(QStringLiteral("trialShopName"));
    m_shopName->setPlaceholderText(t(QStringLiteral("Enter your shop name")));
    m_shopName->setAccessibleName(t(QStringLiteral("Shop Name")));
    m_shopName->setMinimumHeight(52);
    m_shopName->setFont(waSans(600, 16));
    m_shopName->addAction(appIcon(AppIconKind::parcel, QColor::fromRgba(WaColors::kMuted), 20),
                          QLineEdit::LeadingPosition);
    m_shopName->setStyleSheet(QStringLiteral("QLineEdit { background: #F9FAFB; border: 1px solid #E5E7EB; "
                                             "border-radius: 14px; padding: 0 10px; }"));
    // Enter takes the same path as the button, so the busy check and the name check in next apply
    // to both.
    connect(m_shopName, &QLineEdit::returnPressed, this, &TrialOnboardingPage::next);
    column->addWidget(m_shopName);
    column->addStretch(1);
    return body;
}

QWidget* TrialOnboardingPage::buildTypeBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(twoToneTitle(t(QStringLiteral("What’s your ")), t(QStringLiteral("business type?")),
                                   QColor::fromRgba(WaColors::kViolet), body));
    column->addWidget(plainLabel(t(QStringLiteral("Choose the option that best describes your business.")), 500, 15,
                                 WaColors::kMuted, body));
    // The spinner and the grid stand in for each other: refresh shows the one or the other
    // depending on m_loadingTypes.
    m_typesSpinner = new BusySpinner(28, 3, QColor::fromRgba(WaColors::kViolet), body);
    m_typesSpinner->setObjectName(QStringLiteral("trialTypesLoading"));
    column->addWidget(m_typesSpinner, 0, Qt::AlignHCenter);
    m_typeGrid = new QWidget(body);
    // The layout attaches itself to the widget it is given; rebuildTypeGrid gets it back through
    // layout() and relies on it being a QGridLayout.
    new QGridLayout(m_typeGrid);
    column->addWidget(m_typeGrid);
    column->addStretch(1);
    return body;
}

QCoro::Task<> TrialOnboardingPage::loadTypes() {
    // The pointer turns null when the screen is destroyed. It lives in the coroutine, so it can
    // still be tested after a wait that outlasted the screen, when reading a member could not.
    const QPointer<TrialOnboardingPage> self(this);
    // Named locals moved into every call: GCC 12 destroys a temporary argument of a coroutine
    // twice when the call sits inside a co_await.
    HttpClient http = m_services.http;
    QList<BusinessTypeOption> loaded = co_await BusinessTypeCatalog::load(std::move(http));
    if (!self) co_return;
    // An empty answer is replaced by the fallback list, because front() below needs at least one
    // entry; the fallback must therefore never be empty.
    m_types = loaded.isEmpty() ? BusinessTypeCatalog::fallback() : std::move(loaded);
    m_loadingTypes = false;
    const bool known = std::any_of(m_types.cbegin(), m_types.cend(),
                                   [this](const BusinessTypeOption& type) { return type.id == m_typeId; });
    // A selection that the new list does not contain moves to its first entry. If the list has no
    // "retail", for example, the default id would otherwise stay selected with no card to show it.
    if (!known) m_typeId = m_types.front().id;
    rebuildTypeGrid();
    refresh();
}

// Reports the problem on screen as a side effect, so callers only need to stop on false. On
// success an earlier error is left for the caller to clear.
bool TrialOnboardingPage::validMobile() {
    const std::optional<QString> problem = mobileNumberProblem(m_countryCode, mobileField()->text());
    if (problem) setError(problem);
    return !problem;
}

// Serves both the first send and the resend. Only a successful reply empties the code field,
// restarts the countdown and moves to the code step; after a failure the user stays where they
// were, with the error shown and the countdown unchanged.
QCoro::Task<> TrialOnboardingPage::sendOtp() {
    // Busy is tested first, so a second press during a request neither sends again nor puts a
    // validation error on screen.
    if (m_busy || !validMobile()) co_return;
    const QPointer<TrialOnboardingPage> self(this);
    setBusy(true);
    setError(std::nullopt);
    const TrialApi api(m_services.http);
    QString countryCode = m_countryCode;
    // As the field shows it: for India five digits, a blank and five.
    QString mobile = mobileField()->text().trimmed();
    try {
        const nlohmann::ordered_json reply = co_await api.startOtp(std::move(countryCode), std::move(mobile));
        if (!self) co_return;
        const std::optional<QString> masked = replyValueText(reply, "phone_masked");
        // A missing or empty masked number also overwrites the value of an earlier send, so the
        // code page cannot show a mask that belongs to another number.
        m_maskedPhone = masked && !masked->isEmpty() ? masked : std::nullopt;
        codeField()->clear();
        startResendCooldown();
        setStep(TrialStep::otp);
    } catch (const AuthApiException& refusal) {
        if (self) setError(refusal.error());
    } catch (const std::exception&) {
        if (self) setError(t(QStringLiteral("Could not send OTP. Check your internet.")));
    }
    if (self) setBusy(false);
}

void TrialOnboardingPage::startResendCooldown() {
    m_resendSeconds = kResendSeconds;
    // Owned by the screen: closing it cancels the next tick.
    m_resendTimer = m_services.timers.startOneShot(1000, [this] { tickResend(); });
    refresh();
}

// Each tick starts the next one, so at most one is pending. From 30 the first tick gives 29 and
// the 29th gives 1; the 30th takes the other branch, sets 0 and starts no more, which makes 30
// seconds in all.
void TrialOnboardingPage::tickResend() {
    if (m_resendSeconds > 1) {
        --m_resendSeconds;
        m_resendTimer = m_services.timers.startOneShot(1000, [this] { tickResend(); });
    } else {
        m_resendSeconds = 0;
        m_resendTimer.reset();
    }
    refresh();
}

// Checks the code with an auth-only call that carries no shop details. Success shows the burst and
// hands the stored reply to continueAfterVerified; a new shop goes to the shop step; any other
// failure empties the code field for another try.
QCoro::Task<> TrialOnboardingPage::verifyOtp() {
    // Busy is already lifted during the "Verified" pause, so the burst flag is what keeps a second
    // verification out for that time.
    if (m_busy || m_verifiedBurst) co_return;
    const QString code = PhoneNumber::digits(codeField()->text());
    if (code.size() != OtpDigitBoxes::kLength) {
        setError(t(QStringLiteral("Enter the 6-digit OTP")));
        co_return;
    }
    const QPointer<TrialOnboardingPage> self(this);
    setBusy(true);
    setError(std::nullopt);
    const TrialApi api(m_services.http);
    // Fetched before the first wait, together with the values to send, so that the calls below
    // work on locals of the coroutine.
    TimerSource& timers = m_services.timers;
    QString countryCode = m_countryCode;
    QString mobile = mobileField()->text().trimmed();
    QString otp = code;
    TrialApi::ActivateOptions options{.authOnly = true};
    try {
        ActivationResult reply =
            co_await api.activate(std::move(countryCode), std::move(mobile), std::move(otp), std::move(options));
        if (!self) co_return;
        // Stored before the pause because continueAfterVerified takes no argument and reads the
        // reply from this member.
        m_verifiedReply = std::move(reply);
        setVerifiedBurst(true);
        setBusy(false);
        co_await pauseFor(timers, kVerifiedPauseMs);
        // The pause is a wait like any other: the screen may have closed during it, so the check
        // is repeated.
        if (!self) co_return;
        setVerifiedBurst(false);
        co_await continueAfterVerified();
    } catch (const AuthApiException& refusal) {
        if (!self) co_return;
        if (refusal.code() == kInvalidShop) {
            // A new shop: the same code creates it once the name and type are given.
            m_profileOnly = false;
            m_error.reset();
            setStep(TrialStep::shop);
        } else {
            codeField()->clear();
            setError(refusal.error());
        }
        setBusy(false);
    } catch (const std::exception&) {
        if (!self) co_return;
        codeField()->clear();
        setError(t(QStringLiteral("Could not verify OTP. Try again.")));
        setBusy(false);
    }
}

// Stores the session and then either opens the shop or asks for the missing profile. It handles
// its own exceptions, so a failure here is not reported by verifyOtp as a failed code.
QCoro::Task<> TrialOnboardingPage::continueAfterVerified() {
    // Without a stored reply there is nothing to sign in with, so the user is put back on the code
    // step.
    if (!m_verifiedReply) {
        setStep(TrialStep::otp);
        co_return;
    }
    const QPointer<TrialOnboardingPage> self(this);
    // A copy in the coroutine, because storing the session may close the screen and destroy the
    // member while the reply is still in use.
    const ActivationResult reply = *m_verifiedReply;
    setBusy(true);
    setError(std::nullopt);
    try {
        // Before the session is stored, so a restart in between still resumes at the profile.
        OnboardingGate::setShopProfilePending(reply.needsProfile);
        // An account that still needs a profile has its business profile left unapplied here;
        // finishProfile applies the one returned by completeProfile.
        rememberSession(reply, !reply.needsProfile);
        if (!self) co_return;
        if (!reply.needsProfile) {
            std::optional<nlohmann::ordered_json> profile = reply.businessProfile;
            std::optional<nlohmann::ordered_json> shop = reply.shop;
            co_await openShop(std::move(profile), std::move(shop));
        } else {
            // From here the stored session stands in for the code: finishProfile will call
            // completeProfile, and refresh hides the back arrow on the shop step.
            m_profileOnly = true;
            setStep(TrialStep::shop);
        }
    } catch (const AuthApiException& refusal) {
        if (self) setError(refusal.error());
    } catch (const std::exception&) {
        if (self) setError(t(QStringLiteral("Could not open your shop. Try again.")));
    }
    if (self) setBusy(false);
}

// Both sign-in routes come through here. Storing the session can lead the router to close the
// screen, so a caller must test its own pointer before using a member afterwards.
void TrialOnboardingPage::rememberSession(const LoginResult& reply, bool applyBusinessProfile) {
    adoptSignIn(reply, {m_services.businessProfile, m_services.clock, m_services.checkAccountNow},
                {.applyStaffRole = false, .applyBusinessProfile = applyBusinessProfile});
}

// Acts on the two profile steps only; on the others it does nothing. The task returned by
// finishProfile is dropped and runs on by itself.
void TrialOnboardingPage::next() {
    if (m_busy) return;
    if (m_step == TrialStep::shop) {
        if (validShop()) goToProfileStep(2);
    } else if (m_step == TrialStep::type) {
        finishProfile();
    }
}

bool TrialOnboardingPage::validShop() {
    // Blanks at the ends do not count: " A " trims to one character and is refused, "AB" passes.
    if (m_shopName->text().trimmed().size() >= 2) return true;
    setError(t(QStringLiteral("Enter your shop name")));
    return false;
}

// 2 or more means the type step, anything lower the shop step. The error is cleared without a
// refresh of its own, since setStep does one.
void TrialOnboardingPage::goToProfileStep(int n) {
    m_error.reset();
    setStep(n > 1 ? TrialStep::type : TrialStep::shop);
}

// The type step goes back to the shop step. From there a new shop returns to the phone step,
// skipping the code page, while a signed-in account stays where it is. During a request the arrow
// does nothing.
void TrialOnboardingPage::backFromProfile() {
    if (m_busy) return;
    if (m_step == TrialStep::type) {
        goToProfileStep(1);
    } else if (!m_profileOnly) {
        m_error.reset();
        setStep(TrialStep::phone);
    }
}

// Ends the sign-up in one of two ways: a signed-in account only completes its profile, while a new
// shop is created by activating again with the number and code still held in the entry pages'
// fields. Both then hand the server's profile and shop to openShop.
QCoro::Task<> TrialOnboardingPage::finishProfile() {
    if (!validShop()) {
        goToProfileStep(1);
        co_return;
    }
    const QPointer<TrialOnboardingPage> self(this);
    setBusy(true);
    setError(std::nullopt);
    const TrialApi api(m_services.http);
    // Taken before the wait, so that applying the reply needs no access through the screen.
    BusinessProfileSettings& businessProfile = m_services.businessProfile;
    QString shopName = m_shopName->text().trimmed();
    QString typeId = m_typeId;
    try {
        std::optional<nlohmann::ordered_json> profile;
        std::optional<nlohmann::ordered_json> shop;
        if (m_profileOnly) {
            const ProfileResult reply = co_await api.completeProfile(std::move(typeId), std::move(shopName));
            // Done without testing whether the screen is still open: the server has accepted the
            // profile, so the next start must not ask for it again.
            OnboardingGate::setShopProfilePending(false);
            if (reply.businessProfile) businessProfile.applyFromServer(*reply.businessProfile, true);
            profile = reply.businessProfile;
            shop = reply.shop;
        } else {
            QString countryCode = m_countryCode;
            QString mobile = mobileField()->text().trimmed();
            QString otp = PhoneNumber::digits(codeField()->text());
            // The type and name are moved out here, as in the branch above, so neither local may
            // be used after the call.
            TrialApi::ActivateOptions options{.businessType = std::move(typeId), .shopName = std::move(shopName)};
            const ActivationResult reply =
                co_await api.activate(std::move(countryCode), std::move(mobile), std::move(otp), std::move(options));
            // This branch has to stop when the screen is gone, because rememberSession reads its
            // members.
            if (!self) co_return;
            rememberSession(reply, true);
            OnboardingGate::setShopProfilePending(false);
            profile = reply.businessProfile;
            shop = reply.shop;
        }
        if (self) co_await openShop(std::move(profile), std::move(shop));
    } catch (const AuthApiException& refusal) {
        if (self) setError(refusal.error());
    } catch (const std::exception&) {
        if (self) setError(t(QStringLiteral("Could not start your shop. Try again.")));
    }
    if (self) setBusy(false);
}

// Takes its arguments by value, so the coroutine owns them for as long as it waits. enterShop must
// finish before the move to "/splash", and if the screen closed in the meantime no further
// navigation is made.
QCoro::Task<> TrialOnboardingPage::openShop(std::optional<nlohmann::ordered_json> businessProfile,
                                            std::optional<nlohmann::ordered_json> shop) {
    // The router may have closed the screen once the session was saved; its own destinations
    // then take over.
    const QPointer<TrialOnboardingPage> self(this);
    if (!self) co_return;
    const SignInServices services = m_services;  // the navigation may close this screen
    co_await services.enterShop(std::move(shop), std::move(businessProfile));
    if (!self) co_return;
    services.go(QStringLiteral("/splash"));
}

void TrialOnboardingPage::pickCountry() {
    if (m_busy) return;
    new CountryPickerSheet(this, [this](std::optional<QString> code) {
        // Closing the sheet without a choice gives no code and keeps the current country.
        if (!code) return;
        m_countryCode = *code;
        refresh();
    });
}

// Leaves the error alone, so a caller that changes step clears m_error first, or the old message
// would appear on the new page.
void TrialOnboardingPage::setStep(TrialStep step) {
    m_step = step;
    refresh();
}

void TrialOnboardingPage::setError(std::optional<QString> error) {
    m_error = std::move(error);
    refresh();
}

void TrialOnboardingPage::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// Creates the overlay at most once and takes its size from the screen at that moment. It calls no
// refresh, as refresh does not read the flag. The pointer is reset after the delete so that a
// later verification can show a new one.
void TrialOnboardingPage::setVerifiedBurst(bool on) {
    m_verifiedBurst = on;
    if (on && !m_burst) {
        m_burst = new OtpVerifiedBurst(this);
        m_burst->setGeometry(rect());
        m_burst->show();
        m_burst->raise();
    } else if (!on && m_burst) {
        delete m_burst;
        m_burst = nullptr;
    }
}

// Goes through all the cards, so choosing one also deselects the one before and a single id stays
// selected.
void TrialOnboardingPage::selectType(const QString& id) {
    m_typeId = id;
    for (BusinessTypeCard* card : m_cards) card->setSelected(card->option().id == id);
}

void TrialOnboardingPage::rebuildTypeGrid() {
    // Deleting a card also takes it out of the grid layout. The list must be cleared with it, or
    // selectType would later walk over dead pointers.
    qDeleteAll(m_cards);
    m_cards.clear();
    auto* grid = static_cast<QGridLayout*>(m_typeGrid->layout());
    for (qsizetype i = 0; i < m_types.size(); ++i) {
        auto* card = new BusinessTypeCard(m_types[i], m_typeGrid);
        // The click handler keeps its own copy of the id, since m_types can be replaced after the
        // card is made.
        const QString id = m_types[i].id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { selectType(id); });
        grid->addWidget(card, static_cast<int>(i / kTypeColumns), static_cast<int>(i % kTypeColumns));
        m_cards.append(card);
    }
    // The new cards need the current choice applied to them again.
    selectType(m_typeId);
}

// The single place where state becomes display: it rewrites every page from the members, including
// hidden ones, so it can be called at any time once the constructor has built them. Code that sets
// m_step, m_error or a similar member directly must see to it that a refresh follows.
void TrialOnboardingPage::refresh() {
    const DialCountry& country = dialCountryOf(m_countryCode);
    m_welcomePage->setNotice(m_step == TrialStep::welcome ? m_error : std::nullopt);
    m_phonePage->setInputs({.flag = country.flag,
                            .dialPrefix = country.dialPrefix,
                            .group = m_countryCode == QStringLiteral("91"),
                            .busy = m_busy,
                            .error = m_error});
    m_otpPage->setInputs({.phoneLabel = otpPhoneLabel(m_maskedPhone, country.dialPrefix, mobileField()->text()),
                          .resendSeconds = m_resendSeconds,
                          .busy = m_busy,
                          .error = m_error});

    const bool typeStep = m_step == TrialStep::type;
    // The indexes follow the order in which the constructor adds the pages to the stack. Shop and
    // type share the last one, and m_profileBody tells them apart.
    switch (m_step) {
        case TrialStep::welcome: m_stack->setCurrentIndex(0); break;
        case TrialStep::phone: m_stack->setCurrentIndex(1); break;
        case TrialStep::otp: m_stack->setCurrentIndex(2); break;
        case TrialStep::shop:
        case TrialStep::type: m_stack->setCurrentIndex(3); break;
    }
    // Hidden in just one case, the shop step of an account that is already signed in. On the type
    // step it is shown for such an account too, as it leads back to the shop name.
    m_back->setVisible(typeStep || !m_profileOnly);
    m_back->setEnabled(!m_busy);
    static_cast<ProgressBar*>(m_progress)->setSecondLit(typeStep);
    m_stepPill->setText(t(QStringLiteral("Step {n} of 2"), {{QStringLiteral("n"), typeStep ? QStringLiteral("2") : QStringLiteral("1")}}));
    m_profileBody->setCurrentIndex(typeStep ? 1 : 0);
    m_profileError->setText(m_error.value_or(QString()));
    m_profileError->setVisible(m_error.has_value());
    m_cta->setText(typeStep ? t(QStringLiteral("Get Started")) : t(QStringLiteral("Continue")));
    m_cta->setColor(typeStep ? QColor::fromRgba(WaColors::kViolet) : AppColorThemeSettings::accent().primary);
    m_cta->setBusy(m_busy);
    m_typesSpinner->setVisible(m_loadingTypes);
    m_typeGrid->setVisible(!m_loadingTypes);
}

// The field is the only place the typed number is kept. sendOtp, verifyOtp and finishProfile each
// read it again, so it has to keep its text while later steps are shown.
QLineEdit* TrialOnboardingPage::mobileField() const {
    return m_phonePage->mobileField();
}

// Also read by finishProfile well after the code page was left, so emptying it too early would
// break the creation of a new shop.
QLineEdit* TrialOnboardingPage::codeField() const {
    return m_otpPage->codeField();
}

}  // namespace morvane
