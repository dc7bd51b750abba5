// A sheet at the bottom of the bill history that lists the choices of one filter, the current
// one ticked in the accent colour; a tap on a row chooses it, a tap beside the sheet or Escape
// closes it with nothing chosen.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/widgets/app_icon.h"

namespace morvane {

class OrderChoiceSheet final : public QWidget {
    Q_OBJECT

public:
    struct Row {
        QString value;
        QString label;
        std::optional<AppIconKind> icon{};  // drawn before the label
    };

    // Covers `host` (which owns it). The rows scroll within `maxHeightShare` of the host's height.
    OrderChoiceSheet(QWidget* host, const QString& title, const std::vector<Row>& rows, const QString& current,
                     double maxHeightShare = 0.6);

signals:
    // Sent once, after the sheet has gone from the screen.
    void chosen(const QString& value);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToHost();
    void close(const std::optional<QString>& value);

    QWidget* m_panel;
    double m_maxShare;
    int m_rowCount = 0;
    bool m_closed = false;
};

}  // namespace morvane
