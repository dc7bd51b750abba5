// The small parts the recipe screens draw alike: a row of title, subtitle and right-hand text, a
// figure tile, bold and coloured labels, and emptying a layout that is filled again.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QLayout;
class QWidget;

namespace morvane {

class ListCard;

inline constexpr int kRecipePageWidth = 960;

// Widgets leave at once from sight and are deleted after the event that asked, which may be a
// press of one of them.
void emptyLayout(QLayout* layout);
QLabel* boldLabel(const QString& text, QWidget* parent, int pointDelta = 0);
QLabel* colouredLabel(const QString& text, const QColor& colour, QWidget* parent);
// A card: the title above the subtitle (none when empty), the right text in bold at the end.
ListCard* recipeRow(const QString& title, const QString& subtitle, const QString& right, QWidget* parent,
                    std::optional<QColor> rightColour = std::nullopt);
// The second of two actions at a page's foot, beside the filled one: white with a coloured frame.
QPushButton* outlinedButton(const QString& label, const QString& name, QWidget* parent);
// The two actions at the foot of `page`, side by side in its middle: the outlined one first.
void addPairFoot(QBoxLayout* page, QWidget* outlined, QWidget* filled);
// The label in small type above the value in large bold type.
QWidget* figureTile(const QString& label, const QString& value, const QString& name, QWidget* parent);

inline const QColor kRecipeAmber(0xB4, 0x53, 0x09);
inline const QColor kRecipeGreen(0x15, 0x80, 0x3D);
inline const QColor kRecipeRed(0xDC, 0x26, 0x26);

}  // namespace morvane
