/*
 * Finds the side navigation's buttons by object name and drives them as a user would. Listing
 * reads the buttons' properties, while opening clicks one and then polls until the window shows
 * the result. Both start from the navigation widget, and a missing one yields an empty list or
 * false.
 */
#include "tests/support/side_navigation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "tests/support/event_loop_click.h"
#include "tests/support/program_window.h"

namespace morvane::test {

namespace {

const QString kNewBill = QStringLiteral("nav_new_bill");

}  // namespace

QAbstractButton* sideNavigationEntry(QWidget& window, const QString& key, int waitMs) {
    // The navigation and the entry each get the full wait, so the default 20 s can add up to 40 s.
    QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"), waitMs);
    return nav ? shownChild<QAbstractButton>(*nav, key, waitMs) : nullptr;
}

QStringList sideNavigationPages(QWidget& window) {
    QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
    if (!nav) return {};
    QStringList keys{kNewBill};
    for (const QAbstractButton* button : nav->findChildren<QAbstractButton*>()) {
        // Hidden or unnamed buttons are left out, and of the rest only those carrying a tabIndex
        // or route property count as pages.
        if (!button->isVisible() || button->objectName().isEmpty()) continue;
        if (button->property("tabIndex").isValid() || button->property("route").isValid())
            keys << button->objectName();
    }
    return keys;
}

bool openFromSideNavigation(QWidget& window, const QString& key) {
    // The navigation may build its entries anew on the way, as a change of language does.
    const QPointer<QAbstractButton> entry = sideNavigationEntry(window, key);
    if (!entry) return false;
    clickInEventLoop(entry);
    if (key == kNewBill) return shownChild<QWidget>(window, QStringLiteral("desktopPosTerminal")) != nullptr;
    return waitInEventLoop([&window, &key] {
        // Looked up afresh on each poll, with no wait of its own because the outer wait does the
        // repeating.
        QAbstractButton* shown = sideNavigationEntry(window, key, 0);
        return shown && shown->property("selected").toBool();
    });
}

}  // namespace morvane::test
