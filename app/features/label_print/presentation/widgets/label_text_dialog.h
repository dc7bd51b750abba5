// The one-line question of the label screens: a title, a field that starts with a text and
// shows the title as its hint, and "Cancel" beside the action ("Add" unless named).
#pragma once

#include <QString>

#include <optional>

#include "core/widgets/modal_overlay.h"

class QLineEdit;

namespace morvane {

class LabelTextDialog final : public ModalOverlay {
    Q_OBJECT

public:
    // Over `host`, which owns it; the field has the focus.
    LabelTextDialog(QWidget* host, const QString& title, const QString& initial, const QString& action = {});

    QLineEdit* field() const { return m_field; }

signals:
    // Once, as it closes: the trimmed text, or none for Cancel, Escape or a tap beside it.
    void finished(const std::optional<QString>& text);

protected:
    void dismissed() override { finish(std::nullopt); }

private:
    void finish(const std::optional<QString>& text);

    QLineEdit* m_field;
};

}  // namespace morvane
