// One report type's card in the Reports screen's grid: a tile in the report's accent colour and
// its label, bordered in the accent while chosen.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace morvane {

class ReportTypeCard final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    ReportTypeCard(const QString& label, const QColor& accent, bool chosen, QWidget* parent = nullptr);

    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override { return {200, kHeight}; }
    QSize minimumSizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    bool m_chosen;
};

}  // namespace morvane
