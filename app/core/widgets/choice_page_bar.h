// The bar at the top of a full choice page: a back chevron in the scheme's colour, a centred
// title, and the page's own buttons at its end.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace morvane {

class ChoicePageBar final : public QWidget {
public:
    ChoicePageBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    QToolButton* backButton() const { return m_back; }
    // A button of the page at the bar's end, after those added before; the title stays centred.
    void addTrailing(QWidget* action);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();
    void balance();

    QToolButton* m_back;
    QWidget* m_leading;
    QWidget* m_trailing;
};

// The "Refresh" action for a bar's end, a round arrow as large as the back chevron, named `name`.
QToolButton* pageBarRefreshButton(const QString& name, QWidget* parent);

}  // namespace morvane
