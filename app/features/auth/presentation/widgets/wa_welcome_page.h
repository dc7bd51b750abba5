// The first page of the sign-up: what the app does, "Get Started", and the way to the password sign-in.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace morvane {

class WaWelcomePage final : public QWidget {
public:
    WaWelcomePage(std::function<void()> getStarted, std::function<void()> signIn, QWidget* parent = nullptr);

    // A line above "Get Started", such as why the last session was ended; none hides it.
    void setNotice(const std::optional<QString>& notice);

private:
    QLabel* m_notice;
};

}  // namespace morvane
