// The accent bar over the counter screens: a back arrow, a title with a line under it, and the
// screen's own buttons at the right, all drawn in white.
#pragma once

#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace morvane {

class CounterTopBar final : public QFrame {
public:
    CounterTopBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }  // hidden until it has text
    void setSubtitle(const QString& text);
    // Placed after the buttons added before it.
    void addButton(QWidget* button);

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_row;
};

}  // namespace morvane
