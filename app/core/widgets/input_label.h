// The caption above an input field.
#pragma once

#include <QLabel>

namespace morvane {

class InputLabel final : public QLabel {
public:
    explicit InputLabel(const QString& text, QWidget* parent = nullptr);
};

// The caption above `field`, which names the field for a screen reader.
InputLabel* captionFor(QWidget* field, const QString& text, QWidget* parent);

}  // namespace morvane
