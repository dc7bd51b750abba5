/*
 * Draws the logo, tagline and progress panel, then picks the location to open. The constructor
 * queues runSequence, which sends a signed-out start or a pending shop profile on at once and
 * otherwise begins runDesktopStartup. That coroutine feeds its steps through setProgress and ends
 * by navigating or by leaving the panel in its failed state, from which the user can rerun it or
 * open the saved shop. The exits meet in navigate, which lets one location through per run.
 */
#include "features/splash/presentation/pages/splash_page.h"

#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/auth/auth_session.h"
#include "core/startup/app_bootstrap.h"
#include "core/startup/desktop_startup.h"
#include "core/startup/onboarding_gate.h"
#include "core/startup/open_shop.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/timer_awaits.h"
#include "core/window/desktop_fullscreen_button.h"
#include "features/splash/presentation/widgets/startup_progress_panel.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

const QString kLogo = QStringLiteral(":/assets/branding/morvane_splash_android12.svg");
constexpr double kLogoShare = 0.38;  // of the window's shorter side
constexpr int kLogoMin = 280;
constexpr int kLogoMax = 440;
constexpr int kCornerGap = 8;

bool signedIn() {
    return AuthSession::instance().isLoggedIn();
}

// Drawn at the screen's own pixel width, so it stays sharp at any scale.
QPixmap logoPixmap(int logicalWidth, qreal pixelRatio) {
    // size() asks for the artwork's dimensions before the image is rendered; a missing or
    // unreadable resource gives an invalid size and so an empty pixmap, which also keeps the
    // division below from a zero width.
    QImageReader reader(kLogo);
    const QSize art = reader.size();
    if (!art.isValid() || art.isEmpty()) return {};
    const int pixelWidth = int(std::lround(logicalWidth * pixelRatio));
    reader.setScaledSize({pixelWidth, int(std::lround(double(pixelWidth) * art.height() / art.width()))});
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    // Marks the pixmap as high density so it is laid out at its logical width: 304 logical pixels
    // at ratio 1.5 are rendered 456 wide and still take up 304.
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

}  // namespace

SplashPage::SplashPage(Dependencies dependencies, QWidget* parent)
    : QWidget(parent),
      m_deps(std::move(dependencies)),
      m_logo(new QLabel(this)),
      m_panel(new StartupProgressPanel(this)),
      m_fullscreenButton(new DesktopFullscreenButton(m_deps.fullscreen, false, this)) {
    setAutoFillBackground(true);
    QPalette own = palette();
    own.setColor(QPalette::Window, AppFixedColors::color(AppFixedColors::kSurface));
    setPalette(own);

    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_logo->setAlignment(Qt::AlignCenter);

    auto* chrome = new QWidget(this);
    auto* tagline = new QLabel(t(QStringLiteral("POS • Billing • Business")), chrome);
    tagline->setObjectName(QStringLiteral("splashTagline"));
    tagline->setAlignment(Qt::AlignCenter);
    QPalette taglineColours = tagline->palette();
    taglineColours.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    tagline->setPalette(taglineColours);
    QFont taglineFont = tagline->font();
    taglineFont.setPixelSize(15);
    taglineFont.setWeight(QFont::Medium);
    taglineFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    tagline->setFont(taglineFont);

    auto* chromeLayout = new QVBoxLayout(chrome);
    chromeLayout->setContentsMargins(0, 0, 0, 0);
    chromeLayout->setSpacing(28);
    chromeLayout->addWidget(tagline);
    // Adding the panel to this layout moves it from the page into `chrome`, so the one opacity
    // effect fades it together with the tagline.
    chromeLayout->addWidget(m_panel, 0, Qt::AlignHCenter);

    auto* opacity = new QGraphicsOpacityEffect(chrome);
    opacity->setOpacity(0);
    chrome->setGraphicsEffect(opacity);
    m_chrome = new QPropertyAnimation(opacity, "opacity", this);
    m_chrome->setDuration(kChromeFadeMs);
    m_chrome->setStartValue(0.0);
    m_chrome->setEndValue(1.0);
    m_chrome->setEasingCurve(QEasingCurve::OutQuad);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addStretch();
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addWidget(chrome, 0, Qt::AlignHCenter);
    column->addStretch();

    m_fullscreenButton->setObjectName(QStringLiteral("splashFullscreen"));
    // The button belongs to no layout: resizeEvent places it in the top right corner, and raising
    // it keeps it above the widgets it may overlap.
    m_fullscreenButton->raise();

    // The returned task is dropped here and in runSequence. A QCoro task starts at once and runs
    // on without its handle, so dropping it cancels nothing.
    connect(m_panel, &StartupProgressPanel::tryAgainPressed, this, [this] { runDesktopStartup(); });
    connect(m_panel, &StartupProgressPanel::openSavedPressed, this, &SplashPage::openSavedShop);

    // Emitted during construction, before a caller can connect to progressChanged, so listeners
    // first hear of the step after this one.
    setProgress(t(QStringLiteral("Starting…")), 0.05);
    layoutLogo();
    m_chrome->start();
    // After the first frame; skipped when the page is gone by then.
    QMetaObject::invokeMethod(this, &SplashPage::runSequence, Qt::QueuedConnection);
}

SplashPage::~SplashPage() = default;

QString SplashPage::message() const {
    return m_panel->message();
}

double SplashPage::progress() const {
    return m_panel->fraction();
}

void SplashPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLogo();
    m_fullscreenButton->adjustSize();
    m_fullscreenButton->move(width() - m_fullscreenButton->width() - kCornerGap, kCornerGap);
}

void SplashPage::layoutLogo() {
    const int shorter = std::min(width(), height());
    // A window of 1280 by 800 gives 800 × 0.38 = 304. A shorter side of 600 would give 228 and is
    // raised to 280; one of 1200 would give 456 and is cut to 440.
    const int wanted = std::clamp(int(std::lround(shorter * kLogoShare)), kLogoMin, kLogoMax);
    // Resizes that leave the width unchanged, such as those beyond either limit, skip rendering
    // the artwork again.
    if (wanted == m_logoWidth) return;
    m_logoWidth = wanted;
    m_logo->setPixmap(logoPixmap(wanted, devicePixelRatioF()));
}

void SplashPage::setProgress(const QString& message, double fraction) {
    m_panel->setProgress(message, fraction);
    emit progressChanged(message, fraction);
}

void SplashPage::setFailed(bool failed, bool canOpenSaved) {
    m_failed = failed;
    m_canOpenSaved = canOpenSaved;
    m_panel->setFailed(failed, canOpenSaved);
}

void SplashPage::runSequence() {
    if (!signedIn()) {
        setProgress(t(QStringLiteral("Getting ready…")), 0.55);
        // Not waited for: a signed-out start never waits on the device's set-up work.
        m_deps.bootstrap.run();
        setProgress(t(QStringLiteral("Ready")), 1.0);
        goNext();
        return;
    }
    // Checked before the start-up run, so an unfinished profile leads back to sign-up without any
    // load from the server.
    if (OnboardingGate::shopProfilePending()) {
        navigate(QStringLiteral("/trial-onboarding"));
        return;
    }
    runDesktopStartup();
}

QCoro::Task<> SplashPage::runDesktopStartup() {
    // Guards against overlapping runs; the flag stays set across the waits below and is cleared
    // once a result is in.
    if (m_starting) co_return;
    m_starting = true;
    // Re-arms navigate() for this run, so a retry can leave the page.
    m_navigated = false;
    setFailed(false, false);

    // Nothing of the page is touched after a wait unless it is still there.
    const QPointer<SplashPage> self(this);
    DesktopStartupResult result;
    try {
        // The shop is entered before loading when the first set-up is not marked complete. The
        // load then reports on its own scale, so the shown fraction can drop, for example from 0.2
        // to 0.12.
        if (!OnboardingGate::isInitialSetupComplete()) {
            setProgress(t(QStringLiteral("Preparing workspace…")), 0.2);
            QCoro::Task<QString> enter = m_deps.openShop.enter(std::nullopt, std::nullopt, false);
            co_await std::move(enter);
            if (!self) co_return;
        }
        // The load can outlive the page and keep reporting, so the callback holds the guarded
        // pointer and drops steps that arrive after the page is gone.
        DesktopStartup::Progress onProgress = [self](const QString& text, double fraction) {
            if (self) self->setProgress(text, fraction);
        };
        QCoro::Task<DesktopStartupResult> load = m_deps.startup.load(std::move(onProgress));
        // `result` lives in the coroutine's frame, not in the page, so it may be assigned before
        // the check that the page still exists.
        result = co_await std::move(load);
    } catch (const std::exception& error) {
        // A store that cannot be written; the user may try again once it can.
        result = DesktopStartupResult::retry(QString::fromUtf8(error.what()), false);
    }
    if (!self) co_return;
    // Cleared before the result is handled, so that "Try again" is accepted as soon as a failure
    // is shown.
    m_starting = false;

    switch (result.kind) {
        case DesktopStartupKind::signedOut:
            navigate(QStringLiteral("/login"));
            break;
        // The page stays open with the reason as its message and an empty bar. The saved shop is
        // offered only if the result allows it; the exception path above does not.
        case DesktopStartupKind::needsRetry:
            setProgress(result.message, 0);
            setFailed(true, result.canOpenSaved);
            break;
        case DesktopStartupKind::ready:
        case DesktopStartupKind::openedCache: {
            QCoro::Task<> settle = pauseFor(m_deps.timers, kSettleMs);
            co_await std::move(settle);
            // The page may also be closed during the settle pause, hence a second check before its
            // members are used.
            if (!self) co_return;
            // State is reloaded before navigating, so the reload has been requested by the time
            // the next screen opens.
            m_deps.reloadAppData();
            goNext();
            break;
        }
    }
}

// Skips both the load and the settle pause. The failed run has not navigated, so navigate() still
// accepts the location goNext picks.
void SplashPage::openSavedShop() {
    m_deps.reloadAppData();
    goNext();
}

// Conditions run from the earliest unfinished stage to the latest: sign-up, initial set-up,
// onboarding, then home. Existing business data counts as finished onboarding.
void SplashPage::goNext() {
    if (!signedIn() || OnboardingGate::shopProfilePending()) {
        navigate(QStringLiteral("/trial-onboarding"));
    } else if (!OnboardingGate::isInitialSetupComplete()) {
        navigate(QStringLiteral("/initial-setup"));
    } else {
        const bool done = OnboardingGate::isComplete() || OnboardingGate::hasExistingBusinessData();
        if (!done) {
            navigate(QStringLiteral("/onboarding"));
            return;
        }
        // Taken only on the way home: the route is handed out once, so asking for it in an earlier
        // branch would use it up while another screen opens.
        const std::optional<QString> pending = m_deps.takePendingRoute ? m_deps.takePendingRoute() : std::nullopt;
        navigate(pending.value_or(QStringLiteral("/")));
    }
}

void SplashPage::navigate(const QString& location) {
    if (m_navigated) return;
    // Set before calling go, so a nested or later call during the same run is ignored.
    m_navigated = true;
    m_deps.go(location);
}

}  // namespace morvane
