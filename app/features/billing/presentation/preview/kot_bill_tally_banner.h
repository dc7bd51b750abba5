// Above a table bill's receipt: whether what the kitchen was sent for the table matches the bill,
// following the table's session as the floor changes.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

#include "core/widgets/tap_gesture.h"
#include "features/order/domain/bill.h"
#include "features/restaurant/domain/table_session.h"

class QLabel;

namespace morvane {

class RestaurantBloc;

class KotBillTallyBanner final : public QFrame {
    Q_OBJECT

public:
    // Hidden while the bill has no session, or its session is not on the floor or has no kitchen
    // tickets. With `onTap` the whole banner is a link; without, it only shows. `floor` outlives it.
    KotBillTallyBanner(Bill bill, RestaurantBloc& floor, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QString titleText() const;
    QString detailText() const;
    bool isBalanced() const { return m_balanced; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();
    void showTally(const std::optional<TableSession>& session);

    Bill m_bill;
    RestaurantBloc& m_floor;
    std::function<void()> m_onTap;
    std::optional<TableSession> m_session;  // as last shown
    bool m_shownOnce = false;
    bool m_balanced = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    TapGesture m_tap;
};

}  // namespace morvane
