// The card of the printer desk that sets how dark customer bills print and how large their text
// is. The receipt reads both at every print, so a change shows on the next bill.
#pragma once

#include <QFrame>

namespace morvane {

class PrinterSettingsStore;
class SegmentedChoice;

class BillPrintLookCard final : public QFrame {
    Q_OBJECT

public:
    // `store` outlives the card.
    explicit BillPrintLookCard(PrinterSettingsStore& store, QWidget* parent = nullptr);

    SegmentedChoice* darkness() const { return m_darkness; }
    SegmentedChoice* font() const { return m_font; }

private:
    void redraw();

    PrinterSettingsStore& m_store;
    SegmentedChoice* m_darkness;
    SegmentedChoice* m_font;
};

}  // namespace morvane
