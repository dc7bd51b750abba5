#include "core/widgets/system_nav_safe_shell.h"

#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

SystemNavSafeShell::SystemNavSafeShell(QWidget* page, bool splashShowing, QWidget* parent)
    : QWidget(parent), m_splashShowing(!splashShowing) {
    setObjectName(QStringLiteral("systemNavSafeShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    setSplashShowing(splashShowing);
}

void SystemNavSafeShell::setSplashShowing(bool splashShowing) {
    if (splashShowing == m_splashShowing) return;
    m_splashShowing = splashShowing;
    using C = AppFixedColors;
    // Painted by the shell itself, so a page that leaves its background open shows this one.
    setAutoFillBackground(true);
    QPalette own = palette();
    own.setColor(QPalette::Window, C::color(splashShowing ? C::kSurface : C::kPageBackground));
    setPalette(own);
}

}  // namespace morvane
