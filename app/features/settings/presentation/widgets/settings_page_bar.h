// The bar over every settings page: a back arrow and the page's title, with room for a control
// at the right.
#pragma once

#include <QFrame>

#include <functional>

class QHBoxLayout;

namespace morvane {

// The readable width of the settings pages' content.
inline constexpr int kSettingsPageWidth = 760;

class SettingsPageBar final : public QFrame {
public:
    SettingsPageBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
    void addControl(QWidget* control);

private:
    QHBoxLayout* m_row;
};

}  // namespace morvane
