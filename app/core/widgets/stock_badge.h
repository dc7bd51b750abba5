// An item's stock as a small coloured pill: plenty, running low, or out.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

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
    // The pill's size in a font made from `base`, and the pill drawn with its top left at `at`
    // (lists draw their badges without a widget per row).
    static QSize sizeFor(const QFont& base, const QString& text);
    static void paint(QPainter& painter, QPoint at, const QFont& base, const StockBadgeLook& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont badgeFont(QFont base);

    double m_stock;
    int m_reorderLevel;
    QString m_unit;
};

}  // namespace morvane
