// The dialog shown while label copies print: a spinner beside "Printing 2 of 5". It cannot be
// tapped away; the editor closes it when the print ends.
#pragma once

#include "core/widgets/modal_overlay.h"

class QLabel;

namespace morvane {

class LabelPrintProgress final : public ModalOverlay {
    Q_OBJECT

public:
    LabelPrintProgress(QWidget* host, int copies);

    void setCopy(int copy, int total);
    QString text() const;
    void close() { closeOverlay(); }

protected:
    void dismissed() override {}

private:
    QLabel* m_text;
};

}  // namespace morvane
