// The page that picks one of the eight accent colour schemes; a tap applies it to every open
// screen at once, with no save step.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

#include <cstddef>

class QLabel;

namespace morvane {

class ChoicePageBar;
class ColorPreviewCard;
class ColorSchemeCard;

class AppColorPage final : public QWidget {
    Q_OBJECT

public:
    explicit AppColorPage(std::function<void()> onBack, QWidget* parent = nullptr);
    ~AppColorPage() override;

private:
    void redraw();

    ChoicePageBar* m_bar;
    ColorPreviewCard* m_preview;
    QList<ColorSchemeCard*> m_cards;  // in scheme order
    std::size_t m_listener = 0;  // on the scheme
};

}  // namespace morvane
