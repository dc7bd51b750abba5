// The print sheet: how many copies (1 to 99) of the sticker to print.
#pragma once

#include "core/widgets/modal_overlay.h"

class QLabel;
class QToolButton;

namespace morvane {

class LabelPrintSheet final : public ModalOverlay {
    Q_OBJECT

public:
    // Starts at `copies` held to 1..99.
    LabelPrintSheet(QWidget* host, int copies);

    int copies() const { return m_copies; }

signals:
    // Once, as it closes: the copies, or 0 when it was dismissed.
    void finished(int copies);

protected:
    void dismissed() override { finish(0); }

private:
    void step(int by);
    void finish(int copies);

    int m_copies;
    QLabel* m_count;
    QToolButton* m_minus;
    QToolButton* m_plus;
};

}  // namespace morvane
