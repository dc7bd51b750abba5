// The dashboard's card of today's bills on which the server held a product's stock at 0.
#pragma once

#include <QFrame>

class QLabel;

namespace morvane {

class StockTrust;

// Hidden, and without size, while there is no notice today; else the title and the first three
// notices, one on each line. No action.
class StockFloorBanner final : public QFrame {
    Q_OBJECT

public:
    // `trust` outlives the banner.
    explicit StockFloorBanner(const StockTrust& trust, QWidget* parent = nullptr);

    // Reads today's notices again; the dashboard calls it whenever it is built.
    void refresh();

private:
    const StockTrust& m_trust;
    QLabel* m_lines;
    bool m_hiddenWhileEmpty = false;
};

}  // namespace morvane
