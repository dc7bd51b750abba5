// The frame every settings page shares with the app's other pages: the page bar with its back
// arrow and title, and under it a scrolling column held to a readable width.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace morvane {

class ChoicePageBar;

// The readable width of the settings pages' content, as the catalogue's CSV page has it.
inline constexpr int kSettingsPageWidth = 720;

struct SettingsPageFrame {
    ChoicePageBar* bar;
    QVBoxLayout* page;    // the page's own layout: the bar, the scroll area, and what goes below it
    QVBoxLayout* column;  // the scrolled column, whose widgets take its parent widget
};

// Lays out `page` (which has no layout yet) with the bar titled `title` and the column.
SettingsPageFrame settingsPageFrame(QWidget& page, const QString& title, std::function<void()> onBack, int spacing);

// A plain-text label that wraps, in the given style.
QLabel* settingsText(const QString& text, const char* style, QWidget* parent);
// A search field named `name` with a clear button ("Clear") while it holds text.
QLineEdit* settingsSearchField(const QString& name, const QString& hint, QWidget* parent);

}  // namespace morvane
