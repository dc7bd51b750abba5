#include "core/widgets/whole_text_entry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

namespace morvane {

namespace {

class WholeTextEntry final : public QObject {
public:
    explicit WholeTextEntry(QLineEdit* field) : QObject(field), m_field(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
                // The click's own focus comes before its press reaches the field.
                m_focused = true;
                m_entering = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
                return false;
            case QEvent::FocusOut:
                m_focused = m_entering = false;
                return false;
            case QEvent::MouseButtonPress: {
                const auto* press = static_cast<QMouseEvent*>(event);
                if (press->button() != Qt::LeftButton || !m_field->isEnabled()) return false;
                // Not the field's own focus flag: a window that is not active yet gives its focus
                // widget that flag at the click, before any focus event.
                if (!std::exchange(m_entering, false) && m_focused) return false;
                // The press, and a drag of it, would set the caret where it fell and drop the
                // selection: the click that enters the field is taken here whole.
                m_field->setFocus(Qt::MouseFocusReason);
                m_entering = false;
                m_field->selectAll();
                m_taking = true;
                return true;
            }
            case QEvent::MouseMove:
                return m_taking;
            case QEvent::MouseButtonRelease:
                return std::exchange(m_taking, false);
            default:
                return false;
        }
    }

private:
    QLineEdit* m_field;
    bool m_focused = false;   // between the field's focus events
    bool m_entering = false;  // focus came by a click whose press is still to come
    bool m_taking = false;    // that click's press was taken; its move and release go with it
};

}  // namespace

void selectWholeTextOnEntry(QLineEdit* field) {
    // Tab already selects a line edit's whole text as it enters.
    field->installEventFilter(new WholeTextEntry(field));
}

}  // namespace morvane
