// A schema of the GSTR-1 file the GST portal's Returns Offline Tool imports, written from the
// tool's published format (its Excel template and help on gst.gov.in, and the public GSTR-1 field
// lists, see features/order/data/reports/gstr1_portal_json.h), to check every file the program
// writes against: the keys each object may and must have, the shape of GSTINs, periods, dates,
// states, document numbers and HSN codes, the rates the law has, amounts to the paisa, tax that is
// the rate of its taxable value (within the portal's one rupee) and on the right side of the
// state line, the consumer-invoice limit of B2C large and documents that add up.
#pragma once

#include <QStringList>

#include <nlohmann/json.hpp>

namespace morvane::test {

// Every way `file` breaks the schema, each as "where: what"; none for a file the tool takes.
QStringList gstr1SchemaProblems(const nlohmann::ordered_json& file);

}  // namespace morvane::test
