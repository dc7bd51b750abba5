// The frame the group pages share: the bar with the page's title, a centred message while there
// is no group, the column of group rows, and the floating add button.
#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace morvane {

struct GroupListFrame {
    enum Page { kEmpty, kRows };

    QStackedWidget* body;  // shows the message or the rows
    QVBoxLayout* rows;
    QPushButton* add;
};

// Lays `page` out; `emptyName` and `addName` name the message and the button.
GroupListFrame groupListFrame(QWidget& page, const QString& title, std::function<void()> onBack,
                              const QString& emptyText, const char* emptyName, const QString& addLabel,
                              const char* addName);

}  // namespace morvane
