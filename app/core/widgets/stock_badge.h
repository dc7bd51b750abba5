// An item's stock as a small coloured pill: plenty, running low, or out.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace morvane {

struct StockBadgeLook {
    QString text;
    QColor foreground;
    QColor background;
};

class StockBadge final : public QWidget {
public:
    StockBadge(double stock, int reorderLevel, const QString& unit = QStringLiteral("pcs"),
               QWidget* parent = nullptr);

    // Low means at or below the reorder level, or 5 for an item without one. The low look reads
    // the scheme at the call.
    static StockBadgeLook lookFor(double stock, int reorderLevel, const QString& unit);
    QString text() const { return lookFor(m_stock, m_reorderLevel, m_unit).text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont badgeFont() const;

    double m_stock;
    int m_reorderLevel;
    QString m_unit;
};

}  // namespace morvane
