// The scrolling body of a full page: a frameless scroll area whose content takes its width and
// scrolls up and down, and the usual page column in it, held to a readable width in the middle of
// a wide window.
#pragma once

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace morvane {

// Owned by `parent`; `content` becomes the scrolled widget.
QScrollArea* plainScrollArea(QWidget* content, QWidget* parent);

struct ScrollingColumn {
    QScrollArea* scroll;
    QVBoxLayout* column;  // margins 16, 12, 16, 16
};

// A new column in a plain scroll area, at most `maxWidth` wide.
ScrollingColumn scrollingColumn(QWidget* parent, int maxWidth, int spacing);

}  // namespace morvane
