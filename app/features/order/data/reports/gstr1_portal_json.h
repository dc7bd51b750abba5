// GSTR-1 of one month as the JSON file the GST portal's Returns Offline Tool imports and the
// portal takes for upload.
//
// The layout follows the format of the portal's Returns Offline Tool for GSTR-1 (gst.gov.in,
// Downloads > Offline Tools > Returns Offline Tool, with its Excel template "GSTR1_Excel_Workbook_
// Template" and its help), as the public GSTR-1 field lists describe it (the GSTR-1 section pages
// of developer.sandbox.co.in, e.g. "GSTR-1 CDNUR", and the published "GSTR-1 JSON Validation
// Rules" drawn from the tool), which name the keys used here: "gstin" and "fp" (MMYYYY); "b2b" by "ctin" with "inv" of "inum", "idt" (dd-mm-yyyy),
// "val", "pos", "rchrg", "inv_typ" and "itms" of "num" and "itm_det" ("txval", "rt", "iamt" or
// "camt" and "samt", "csamt"); "b2cl" by "pos"; "b2cs" rows of "sply_ty", "typ", "pos", "rt" and
// the amounts; "cdnr" by "ctin" with "nt" of "ntty", "nt_num", "nt_dt", "val", "pos", "rchrg",
// "inv_typ" and "itms"; "cdnur" of "typ", "ntty", "nt_num", "nt_dt", "val", "pos" and "itms";
// "hsn" with "data" of "num", "hsn_sc", "desc", "uqc", "qty", "rt" and the amounts; and
// "doc_issue" with "doc_det" of "doc_num" and "docs" of "num", "from", "to", "totnum", "cancel"
// and "net_issue". A section with nothing in it is left out, as the tool leaves it out.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>

#include "features/order/domain/reports/gstr1_return.h"
#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_filters.h"

namespace morvane {

struct Gstr1Filing {
    QString gstin{};  // the shop's
    int year = 0;
    int month = 0;  // 1..12
    reports::Gstr1Return ret{};
};

// Why the filters' period cannot be filed as one return: it is not one calendar month. None when it is.
std::optional<QString> gstr1PeriodProblem(const ReportFilters& filters, const QDateTime& now);

// The filing of the month the filters' period is, from the bundle's bills of that month; or why
// there is none: a period that is not one calendar month, or sales to another state whose place of
// supply neither their bill nor `places` gives (named, so the user can give it).
std::expected<Gstr1Filing, QString> gstr1FilingOf(const ReportDataBundle& bundle, const ReportFilters& filters,
                                                  const QDateTime& now, const QString& shopGstin,
                                                  const reports::Gstr1Places& places = {});

// The file's JSON, or why the return cannot be filed as it stands: the shop's GSTIN not a valid
// one, a sale to another state whose place of supply is not known, or an item without an HSN
// code, which the return asks for on every line.
std::expected<nlohmann::ordered_json, QString> gstr1PortalJson(const Gstr1Filing& filing);

}  // namespace morvane
