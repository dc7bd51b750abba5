// The sheet that asks what a printer should print: one row per role the shop uses, with what it
// is for under its name.
#pragma once

#include <QList>

#include <optional>

#include "core/printer/models/printer_role.h"
#include "core/widgets/modal_overlay.h"

namespace morvane {

class PrinterRoleSheet final : public ModalOverlay {
    Q_OBJECT

public:
    // Shown at once over `host`, which owns it. Rows are named "printer_role_" and the role's name.
    PrinterRoleSheet(QWidget* host, const QList<PrinterRole>& roles);

signals:
    // Once, as the sheet closes: the role tapped, or none when it was closed without one. Wait
    // for it with answerOf, which also answers for a sheet that went with its host.
    void chosen(std::optional<morvane::PrinterRole> role);

protected:
    void dismissed() override;

private:
    void choose(std::optional<PrinterRole> role);
};

}  // namespace morvane
