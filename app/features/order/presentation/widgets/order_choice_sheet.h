// A sheet at the bottom of the bill history that lists the choices of one filter, the current
// one ticked in the accent colour; a tap on a row chooses it, a tap beside the sheet or Escape
// closes it with nothing chosen.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "core/widgets/app_icon.h"
#include "core/widgets/modal_overlay.h"

namespace morvane {

class OrderChoiceSheet final : public ModalOverlay {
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

protected:
    void dismissed() override { closeOverlay(); }
    int panelHeight(int width) const override;

private:
    void choose(const QString& value);

    double m_maxShare;
    int m_rowCount = 0;
};

}  // namespace morvane
