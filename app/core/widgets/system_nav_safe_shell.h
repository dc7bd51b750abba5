// The frame around every page of the root view. A desktop has no system bars to keep clear of,
// so all it keeps is the page's background: white while the splash shows, else the page colour.
#pragma once

#include <QWidget>

namespace morvane {

class SystemNavSafeShell final : public QWidget {
public:
    // Takes the page as its child.
    SystemNavSafeShell(QWidget* page, bool splashShowing, QWidget* parent = nullptr);

    void setSplashShowing(bool splashShowing);
    bool splashShowing() const { return m_splashShowing; }

private:
    bool m_splashShowing;
};

}  // namespace morvane
