// The hub's cards of stock actions, laid out in as many columns as tiles of at most 380 px fit,
// stretched to fill the row.
#pragma once

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace morvane {

struct InventoryDeskAction {
    QString key;  // the card's object name; may be empty
    QString title;
    QString subtitle;
    QRgb color;
    std::function<void()> run;
};

class InventoryDeskCard final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 108;

    InventoryDeskCard(const InventoryDeskAction& action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_subtitle;
    QColor m_color;
};

class InventoryDeskGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxTileWidth = 380;
    static constexpr int kSpacing = 12;

    InventoryDeskGrid(const std::vector<InventoryDeskAction>& actions, QWidget* parent = nullptr);

    // The number of columns for a row `width` px wide.
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    QGridLayout* m_grid;
    std::vector<InventoryDeskCard*> m_cards;
    int m_columns = 0;
};

}  // namespace morvane
