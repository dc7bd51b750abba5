// The bar at the top of a full choice page: a back chevron in the scheme's colour and a centred
// title.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace morvane {

class ChoicePageBar final : public QWidget {
public:
    ChoicePageBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    QToolButton* backButton() const { return m_back; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QToolButton* m_back;
};

}  // namespace morvane
