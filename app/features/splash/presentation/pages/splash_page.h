// The first screen of a fresh process: it decides where the process goes, and for a signed-in
// desktop first brings the device up to date with the server, showing each step.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;

namespace morvane {

class AppBootstrap;
class DesktopFullscreen;
class DesktopFullscreenButton;
class DesktopStartup;
class OpenShop;
class StartupProgressPanel;
class TimerSource;

class SplashPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kChromeFadeMs = 420;
    // After a start that can go on, so the last step is seen before the next screen.
    static constexpr int kSettleMs = 160;

    // Everything borrowed outlives the page and every start-up run it began.
    struct Dependencies {
        DesktopStartup& startup;
        OpenShop& openShop;
        AppBootstrap& bootstrap;
        DesktopFullscreen& fullscreen;
        TimerSource& timers;
        // Reloads every root state holder without showing a loading state.
        std::function<void()> reloadAppData;
        // The router's go.
        std::function<void(const QString& location)> go;
        // Where a notification clicked before the router was up asked to go, handed out once;
        // opened in place of the home screen. None: nothing waits.
        std::function<std::optional<QString>()> takePendingRoute{};
    };

    explicit SplashPage(Dependencies dependencies, QWidget* parent = nullptr);
    ~SplashPage() override;

    QString message() const;
    double progress() const;
    bool failed() const { return m_failed; }
    bool canOpenSaved() const { return m_canOpenSaved; }

signals:
    // Every step shown, in order.
    void progressChanged(const QString& message, double fraction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void runSequence();
    // Also the action of "Try again"; a second call while one runs does nothing.
    QCoro::Task<> runDesktopStartup();
    void openSavedShop();
    void goNext();
    void navigate(const QString& location);

    void setProgress(const QString& message, double fraction);
    void setFailed(bool failed, bool canOpenSaved);
    void layoutLogo();

    Dependencies m_deps;
    QLabel* m_logo;
    StartupProgressPanel* m_panel;
    DesktopFullscreenButton* m_fullscreenButton;
    QPropertyAnimation* m_chrome;  // the tagline and the panel fading in
    int m_logoWidth = 0;           // what the logo was last drawn at, in logical pixels
    bool m_navigated = false;      // this run has left the splash; later attempts do nothing
    bool m_failed = false;
    bool m_canOpenSaved = false;
    bool m_starting = false;       // a start-up run is in flight
};

}  // namespace morvane
