// The program's side navigation as a test walks it: its entries, and a page opened from one.
#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace morvane::test {

// The entry `key` of the side navigation on show in `window`, waited for; none after the wait.
QAbstractButton* sideNavigationEntry(QWidget& window, const QString& key, int waitMs = 20'000);

// The keys of the side navigation's entries that open a page in the window: the new bill, the
// tabs and the modules, in their order.
QStringList sideNavigationPages(QWidget& window);

// Clicks the entry `key` from inside the event loop, as a person's click comes, and waits until
// its page is on show: the entry shows itself chosen, or for the new bill, the counter is there.
// Whether it opened.
bool openFromSideNavigation(QWidget& window, const QString& key);

}  // namespace morvane::test
