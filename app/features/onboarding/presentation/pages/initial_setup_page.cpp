#include "features/onboarding/presentation/pages/initial_setup_page.h"

#include <QPointer>
#include <QTimer>

#include <exception>

#include <nlohmann/json.hpp>

namespace morvane {

InitialSetupPage::InitialSetupPage(EnterShop enterShop, std::optional<nlohmann::ordered_json> shop,
                                   std::optional<nlohmann::ordered_json> businessProfile, PageNavigation navigation,
                                   QWidget* parent)
    : QWidget(parent),
      m_enterShop(std::move(enterShop)),
      m_shop(std::move(shop)),
      m_businessProfile(std::move(businessProfile)),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("initialSetupPage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QTimer::singleShot(0, this, [this] { run(); });
}

QCoro::Task<> InitialSetupPage::run() {
    const QPointer<InitialSetupPage> self(this);
    try {
        // Where the entry would go next is the splash's to decide, after its own start-up sync.
        co_await m_enterShop(m_shop, m_businessProfile, /*syncInBackground=*/false);
    } catch (const std::exception& error) {
        // A blank page would wait for ever; the splash can show the trouble and offer a retry.
        qWarning("Opening the shop failed: %s", error.what());
    }
    if (!self) co_return;
    if (m_navigation.go) m_navigation.go(QStringLiteral("/splash"));
}

}  // namespace morvane
