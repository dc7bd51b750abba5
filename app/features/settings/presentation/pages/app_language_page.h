// The page that picks the language of the screens; a tap turns every open screen to it at once
// and marks it as the user's own choice, which the back office's language never replaces.
#pragma once

#include <QList>
#include <QWidget>

#include <cstddef>
#include <functional>

class QLabel;
class QPushButton;

namespace morvane {

class ChoicePageBar;

class AppLanguagePage final : public QWidget {
    Q_OBJECT

public:
    explicit AppLanguagePage(std::function<void()> onBack, QWidget* parent = nullptr);
    ~AppLanguagePage() override;

private:
    void redraw();

    ChoicePageBar* m_bar;
    QLabel* m_title;
    QLabel* m_lines;
    QList<QPushButton*> m_tiles;  // in language order
    std::size_t m_listener = 0;   // on the language
};

}  // namespace morvane
