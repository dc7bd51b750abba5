#include "core/accessibility/keyboard_access.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

namespace morvane {

namespace {

class KeyboardAccessRules final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // Only the plain class: item views and text areas scroll too and are controls.
            if (watched->metaObject() == &QScrollArea::staticMetaObject)
                static_cast<QScrollArea*>(watched)->setFocusPolicy(Qt::NoFocus);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // The button its window gives the keys to; the window need not be the active one yet.
        if (!button || button != button->window()->focusWidget() || !button->isEnabled()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || key->modifiers() & ~Qt::KeypadModifier || key->isAutoRepeat()) return false;
        button->click();
        return true;
    }
};

}  // namespace

void installKeyboardAccessRules() {
    static KeyboardAccessRules* rules = [] {
        auto* made = new KeyboardAccessRules(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(rules);
}

}  // namespace morvane
