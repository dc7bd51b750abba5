/*
 * Builds the recipe screens' small widgets from Qt labels, buttons and layouts, with fixed sizes
 * and colours set through style sheets. Each builder creates its widget under the parent it is
 * given, so Qt's object tree owns the result and the caller deletes nothing. The row and the
 * figure tile take their bold text from the same label helper. Clearing a layout is the reverse
 * path, taking apart whatever was put in it, however deeply nested.
 */
#include "features/recipe/presentation/recipe_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/list_card.h"
#include "core/widgets/wrapping_label.h"

namespace morvane {

// Taking item 0 until none is left empties the layout itself but keeps it usable. Each taken item
// then belongs to this function, and deleting an item does not delete the widget it held, so the
// two are disposed of separately.
void emptyLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // A nested layout is its own item, so it must be emptied before the delete below destroys
        // it; otherwise its widgets would stay on the screen with no layout.
        if (QLayout* inner = item->layout()) emptyLayout(inner);
        delete item;
    }
}

QLabel* boldLabel(const QString& text, QWidget* parent, int pointDelta) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Qt reports a point size of -1 for a font sized in pixels, which picks the second branch.
    // There a delta of 6 points adds 6 * 4 / 3 = 8 pixels.
    if (pointDelta != 0) {
        // The app's theme sizes its fonts in pixels, the plain look in points.
        if (font.pointSize() > 0)
            font.setPointSize(font.pointSize() + pointDelta);
        else
            font.setPixelSize(font.pixelSize() + pointDelta * 4 / 3);
    }
    label->setFont(font);
    return label;
}

QLabel* colouredLabel(const QString& text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

ListCard* recipeRow(const QString& title, const QString& subtitle, const QString& right, QWidget* parent,
                    std::optional<QColor> rightColour) {
    auto* card = new ListCard(parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boldLabel(title, card));
    if (!subtitle.isEmpty()) {
        auto* sub = new WrappingLabel(subtitle, card);
        sub->setStyleSheet(QStringLiteral("color: #64748B;"));
        texts->addWidget(sub);
    }
    // The stretch of 1 gives the texts all the spare width, which pushes the right-hand text to
    // the card's edge.
    row->addLayout(texts, 1);
    QLabel* end = boldLabel(right, card);
    end->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (rightColour) end->setStyleSheet(QStringLiteral("color: %1;").arg(rightColour->name()));
    row->addWidget(end);
    return card;
}

QPushButton* outlinedButton(const QString& label, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setMinimumSize(220, 48);
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #1E4A6B;"
                                         " border: 1px solid #1E4A6B; border-radius: 12px; font-weight: bold; }"));
    return button;
}

void addPairFoot(QBoxLayout* page, QWidget* outlined, QWidget* filled) {
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    foot->addStretch();
    foot->addWidget(outlined);
    foot->addWidget(filled);
    foot->addStretch();
    page->addLayout(foot);
}

QWidget* figureTile(const QString& label, const QString& value, const QString& name, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setObjectName(name);
    tile->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the labels inside the tile do not get a frame of
    // their own. The name must therefore be usable as a style sheet id.
    tile->setStyleSheet(QStringLiteral("QWidget#%1 { background: #F8FAFC; border: 1px solid #E2E8F0;"
                                       " border-radius: 10px; }")
                            .arg(name));
    tile->setMinimumWidth(150);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto* caption = new QLabel(label, tile);
    caption->setStyleSheet(QStringLiteral("color: #64748B;"));
    column->addWidget(caption);
    QLabel* figure = boldLabel(value, tile, 6);
    figure->setObjectName(name + QStringLiteral("_value"));
    column->addWidget(figure);
    return tile;
}

}  // namespace morvane
