// The caption above an input field.
#pragma once

#include <QLabel>

namespace morvane {

class InputLabel final : public QLabel {
public:
    explicit InputLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace morvane
