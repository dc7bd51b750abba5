// The export dialog of the Reports screen: "Print day end" for the Day End report, then the PDF
// and Excel tiles, and for GSTR-1 the GST portal's files. A choice closes the dialog before it is acted on.
#pragma once

#include "core/widgets/modal_overlay.h"

namespace morvane {

class ReportExportDialog final : public ModalOverlay {
    Q_OBJECT

public:
    enum class Choice { pdf, excel, printDayEnd, gstPortalJson, gstPortalWorkbook };

    // Covers `host` (which owns it). GSTR-1 also offers the GST portal's JSON file and workbook.
    ReportExportDialog(QWidget* host, bool offerDayEndPrint, bool offerGstPortalFiles = false);

signals:
    void chosen(morvane::ReportExportDialog::Choice choice);

protected:
    void dismissed() override { closeOverlay(); }

private:
    void choose(Choice choice);
};

}  // namespace morvane
