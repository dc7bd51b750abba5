/*
 * Builds a frameless scroll area and, for whole pages, a padded column inside it whose layout goes
 * back to the caller to be filled.
 */
#include "core/widgets/scrolling_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "core/widgets/centred_column.h"

namespace morvane {

QScrollArea* plainScrollArea(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Without this the content would keep its own size instead of following the width of the area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With a null `content` the area starts empty.
    if (content) scroll->setWidget(content);
    return scroll;
}

ScrollingColumn scrollingColumn(QWidget* parent, int maxWidth, int spacing) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(spacing);
    return {plainScrollArea(centredColumn(content, maxWidth), parent), column};
}

}  // namespace morvane
