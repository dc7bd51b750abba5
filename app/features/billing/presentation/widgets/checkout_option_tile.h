// One tile of the checkout's bill options: an icon, a bold title and a one-line detail, with a
// plus while unset and a pencil once set; a set tile is tinted and outlined in the accent.
#pragma once

#include <QAbstractButton>

#include "core/widgets/app_icon.h"

namespace morvane {

class CheckoutOptionTile final : public QAbstractButton {
    Q_OBJECT

public:
    CheckoutOptionTile(AppIconKind icon, const QString& title, QWidget* parent = nullptr);

    void setDetail(const QString& detail, bool active);
    QString detail() const { return m_detail; }
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIconKind m_icon;
    QString m_detail;
    bool m_active = false;
};

}  // namespace morvane
