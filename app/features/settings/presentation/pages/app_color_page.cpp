/*
 * Lays out a preview card above a two-column grid of scheme cards. A click only writes the scheme
 * to AppColorThemeSettings; the page then hears of the change through its listener, and redraw()
 * reads the current scheme back into the preview, the cards and the bar. A change made elsewhere
 * therefore shows here in the same way.
 */
#include "features/settings/presentation/pages/app_color_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/widgets/choice_page_bar.h"
#include "features/settings/presentation/widgets/color_scheme_cards.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"

namespace morvane {

AppColorPage::AppColorPage(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appColorPage"));
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("App color")), std::move(onBack), 12);
    m_bar = frame.bar;
    QWidget* body = frame.column->parentWidget();
    m_preview = new ColorPreviewCard(AppColorThemeSettings::current(), body);
    frame.column->addWidget(m_preview);

    auto* heading = new QLabel(t(QStringLiteral("Color schemes")), body);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #1F2937;"));
    frame.column->addWidget(heading);
    auto* hint = new QLabel(t(QStringLiteral("Tap a gradient to apply it instantly.")), body);
    hint->setStyleSheet(QStringLiteral("color: #4B5563;"));
    frame.column->addWidget(hint);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Cards are appended in the order of the scheme values, which lets redraw() compare a card's
    // index with current.value().
    for (int i = 0; i < AppColorSchemeId::kCount; ++i) {
        const AppColorSchemeId scheme(static_cast<AppColorSchemeId::Value>(i));
        auto* card = new ColorSchemeCard(scheme, body);
        connect(card, &QAbstractButton::clicked, this, [scheme] { AppColorThemeSettings::setScheme(scheme); });
        // Two cards to a row: i = 5 lands in row 2, column 1.
        grid->addWidget(card, i / 2, i % 2);
        m_cards.append(card);
    }
    frame.column->addLayout(grid);
    frame.column->addStretch(1);

    // Registered once the preview and all the cards exist, since redraw() uses them. The direct
    // call after it sets the first state.
    m_listener = AppColorThemeSettings::listenable().addListener([this] { redraw(); });
    redraw();
}

// The listener captures this, so it must not outlive the page.
AppColorPage::~AppColorPage() { AppColorThemeSettings::listenable().removeListener(m_listener); }

void AppColorPage::redraw() {
    const AppColorSchemeId current = AppColorThemeSettings::current();
    m_preview->showScheme(current);
    for (int i = 0; i < m_cards.size(); ++i) m_cards[i]->setSelected(i == current.value());
    // The back arrow follows the scheme.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_bar, &changed);
}

}  // namespace morvane
