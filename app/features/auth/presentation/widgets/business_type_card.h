// One card of the business-type grid: the type's icon on a tinted square, its label, and a
// border and check badge while it is the one chosen.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "core/business/business_type_option.h"

namespace morvane {

class BusinessTypeCard final : public QAbstractButton {
    Q_OBJECT

public:
    explicit BusinessTypeCard(BusinessTypeOption option, QWidget* parent = nullptr);

    const BusinessTypeOption& option() const { return m_option; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }

    QSize sizeHint() const override { return {96, 118}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BusinessTypeOption m_option;
    bool m_selected = false;
    QVariantAnimation m_badge;  // 0 to 1 as the badge grows in
};

}  // namespace morvane
