#include "tests/support/widget_application.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <optional>

#include "core/network/http_client.h"
#include "core/sound/pos_sound_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_toast.h"

namespace morvane::test {

namespace {

// Tests hear nothing and touch no audio device; a test that checks a sound sets its own output.
class SilentSoundOutput final : public SoundOutput {
public:
    std::optional<QString> setUp() override { return std::nullopt; }
    std::optional<QString> play(PosSound) override { return std::nullopt; }
    void systemClick() override {}
};

// Fonts, painters and widgets all need the application, and CTest runs each suite in a process of
// its own, so the application is made before any test rather than by whichever test runs first.
// A call a page left in flight would go on in the network's threads while the process exits, so
// the network is shut down after the last test. The app's own fonts are there from the start too:
// once loaded they change what a generic family such as "Sans Serif" resolves to, so a test must
// not depend on whether a themed test ran before it in the same process.
// What the application and the font system allocate here lives as long as the process and is never
// freed; the leak check leaves it out, since matching it against a suppression at exit means
// symbolising each of some 700 stacks, which cost more CPU than most suites' own cases.
// A size worked out as if the font's size were in points, when the program's fonts are sized in
// pixels, comes out negative: Qt says so and keeps the size, so the text meant larger or smaller
// than its neighbours shows at theirs. The test that makes one fails.
QtMessageHandler g_nextHandler = nullptr;

void failOnANegativeFontSize(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("QFont::setPointSizeF: Point size <= 0")) ||
                                 message.startsWith(QLatin1String("QFont::setPixelSize: Pixel size <= 0"))))
        ADD_FAILURE() << message.toStdString();
    if (g_nextHandler) g_nextHandler(type, context, message);
}

class ApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler lifelong;
#endif
        needApplication();
        AppFonts::ensureLoaded();
        // The program's font, sized in pixels as the program sizes it.
        QApplication::setFont(AppTheme::themeFor(AppLang::en).font);
        g_nextHandler = qInstallMessageHandler(failOnANegativeFontSize);
        PosSoundService::instance().setOutput(std::make_unique<SilentSoundOutput>());
    }
    void TearDown() override { HttpClient::shutDownNetwork(); }
};

// A test that starts the program in this process leaves the program's look on the application
// (its style sheet sizes every label's text, whatever font a widget is given), and a toast still
// showing is every later test's toast: run as one process, a later test met both. Each test ends
// with the application as the first one found it.
class ApplicationLookRestorer final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        if (m_first || !qApp) return;
        m_first = Look{QApplication::font(), QApplication::palette(), qApp->styleSheet()};
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!m_first) return;
        AppToast::dismiss();
        if (qApp->styleSheet() == m_first->styleSheet) return;
        QApplication::setFont(m_first->font);
        QApplication::setPalette(m_first->palette);
        qApp->setStyleSheet(m_first->styleSheet);
    }

private:
    struct Look {
        QFont font;
        QPalette palette;
        QString styleSheet;
    };
    std::optional<Look> m_first;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
const auto* const kLookRestorer = [] {
    auto* restorer = new ApplicationLookRestorer;
    ::testing::UnitTest::GetInstance()->listeners().Append(restorer);
    return restorer;
}();

}  // namespace
}  // namespace morvane::test
