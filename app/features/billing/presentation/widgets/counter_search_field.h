// The counter screens' search line: a search icon in front, and a clear button at the end that
// shows while the screen says so.
#pragma once

#include <QLineEdit>

class QAction;

namespace morvane {

class CounterSearchField final : public QLineEdit {
public:
    explicit CounterSearchField(QWidget* parent = nullptr);

    // Hidden at first; triggered when the cashier clears the field.
    QAction* clearAction() const { return m_clear; }

private:
    QAction* m_clear;
};

}  // namespace morvane
