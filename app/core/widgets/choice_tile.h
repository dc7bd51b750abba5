// One white row of a choice list: an icon, a label and a chevron at the end.
#pragma once

#include <QAbstractButton>

#include <functional>

#include "core/widgets/app_icon.h"

namespace morvane {

class ChoiceTile final : public QAbstractButton {
    Q_OBJECT

public:
    // `iconColor` is asked at each paint, so an accent icon follows the scheme.
    ChoiceTile(AppIconKind icon, std::function<QColor()> iconColor, const QString& label,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    AppIconKind m_icon;
    std::function<QColor()> m_iconColor;
};

}  // namespace morvane
