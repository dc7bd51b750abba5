// One ranked item of the best sellers: its picture with the rank in a medal bubble, the name, a
// bar of its quantity against the first row's, "<qty> sold" and the revenue. The first row is
// picked out in amber. A tap runs the action given, if any.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/widgets/tap_gesture.h"

namespace morvane {

struct BestSellerRowData {
    int rank = 1;
    QColor medalColor{};
    QString name{};
    double quantity = 0;
    double revenue = 0;
    std::optional<QString> imagePath{};
    double maxQuantity = 0;  // the first row's quantity: the scale of every bar
    bool isTop = false;
};

class BestSellerRow final : public QWidget {
    Q_OBJECT

public:
    BestSellerRow(BestSellerRowData data, std::function<void()> onTap, QWidget* parent = nullptr);

    const BestSellerRowData& data() const { return m_data; }
    bool canTap() const { return static_cast<bool>(m_onTap); }
    // The share of the bar that is filled, 0 to 1.
    double barFill() const;
    QString soldText() const;
    QString revenueText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    BestSellerRowData m_data;
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

// The summary above the rows: "Best sellers", "All-time from bills", and the total sold.
class BestSellersHeader final : public QWidget {
    Q_OBJECT

public:
    explicit BestSellersHeader(double totalQty, QWidget* parent = nullptr);
    // "<qty> sold", or none when nothing was sold.
    std::optional<QString> pillText() const { return m_pill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_pill;
};

}  // namespace morvane
