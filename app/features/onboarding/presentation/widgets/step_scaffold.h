// The frame of one step of the first-run wizard: a title, a grey subtitle, then the step's own
// content, scrolling when the window is short.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace morvane {

class StepScaffold final : public QWidget {
public:
    StepScaffold(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // Where the step puts its fields and tiles, top to bottom.
    QVBoxLayout* content() const { return m_content; }

private:
    QVBoxLayout* m_content;
};

}  // namespace morvane
