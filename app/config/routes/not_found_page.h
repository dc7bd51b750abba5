// The page shown for a location no route answers: it names the location and always leads back,
// by its bar's back arrow, Esc, Alt+Left or its "Go home" button.
#pragma once

#include <QWidget>

#include <functional>

namespace morvane {

class NotFoundPage final : public QWidget {
public:
    NotFoundPage(const QString& location, std::function<void()> onBack, std::function<void()> onHome,
                 QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_onBack;
};

}  // namespace morvane
