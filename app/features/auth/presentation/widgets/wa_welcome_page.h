// The first page of the sign-up: what the app does, "Get Started", and the way to the password sign-in.
#pragma once

#include <QWidget>

#include <functional>

namespace morvane {

class WaWelcomePage final : public QWidget {
public:
    WaWelcomePage(std::function<void()> getStarted, std::function<void()> signIn, QWidget* parent = nullptr);
};

}  // namespace morvane
