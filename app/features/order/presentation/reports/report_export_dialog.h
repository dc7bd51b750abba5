// The export dialog of the Reports screen: "Print day end" for the Day End report, then the PDF
// and Excel tiles. A choice closes the dialog before it is acted on.
#pragma once

#include "core/widgets/modal_overlay.h"

namespace morvane {

class ReportExportDialog final : public ModalOverlay {
    Q_OBJECT

public:
    enum class Choice { pdf, excel, printDayEnd };

    // Covers `host` (which owns it).
    ReportExportDialog(QWidget* host, bool offerDayEndPrint);

signals:
    void chosen(morvane::ReportExportDialog::Choice choice);

protected:
    void dismissed() override { closeOverlay(); }

private:
    void choose(Choice choice);
};

}  // namespace morvane
