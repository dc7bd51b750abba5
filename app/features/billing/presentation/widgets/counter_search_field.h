// The counter screens' search line: a search icon in front, and a clear button at the end that
// shows while the screen says so.
#pragma once

#include <QLineEdit>

#include "core/widgets/app_icon.h"

class QAction;

namespace morvane {

class CounterSearchField final : public QLineEdit {
public:
    explicit CounterSearchField(QWidget* parent = nullptr);

    // Hidden at first; empties the field, and then the screen does what else clearing means there.
    QAction* clearAction() const { return m_clear; }
    // The search icon in front, or the scanner's where the field takes scans first.
    void setLeadingIcon(AppIconKind kind);

private:
    QAction* m_leading;
    QAction* m_clear;
};

}  // namespace morvane
