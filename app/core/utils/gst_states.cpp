/*
 * Looks a state code up in one fixed table, built on the first call and shared by later ones, and
 * joins code and name for a place of supply.
 */
#include "core/utils/gst_states.h"

#include <QHash>

namespace morvane {

QString gstStateName(const QString& code) {
    // The codes of the GST state code list; 25 and 26 were merged into 26 in 2020 and 28 is
    // Andhra Pradesh as it was before Telangana, both still on old invoices.
    static const QHash<QString, QString> kStates = {
        {"01", "Jammu and Kashmir"},
        {"02", "Himachal Pradesh"},
        {"03", "Punjab"},
        {"04", "Chandigarh"},
        {"05", "Uttarakhand"},
        {"06", "Haryana"},
        {"07", "Delhi"},
        {"08", "Rajasthan"},
        {"09", "Uttar Pradesh"},
        {"10", "Bihar"},
        {"11", "Sikkim"},
        {"12", "Arunachal Pradesh"},
        {"13", "Nagaland"},
        {"14", "Manipur"},
        {"15", "Mizoram"},
        {"16", "Tripura"},
        {"17", "Meghalaya"},
        {"18", "Assam"},
        {"19", "West Bengal"},
        {"20", "Jharkhand"},
        {"21", "Odisha"},
        {"22", "Chhattisgarh"},
        {"23", "Madhya Pradesh"},
        {"24", "Gujarat"},
        {"25", "Daman and Diu"},
        {"26", "Dadra and Nagar Haveli and Daman and Diu"},
        {"27", "Maharashtra"},
        {"28", "Andhra Pradesh (Before Division)"},
        {"29", "Karnataka"},
        {"30", "Goa"},
        {"31", "Lakshadweep"},
        {"32", "Kerala"},
        {"33", "Tamil Nadu"},
        {"34", "Puducherry"},
        {"35", "Andaman and Nicobar Islands"},
        {"36", "Telangana"},
        {"37", "Andhra Pradesh"},
        {"38", "Ladakh"},
        {"97", "Other Territory"},
    };
    // The keys are text, so "07" is found and "7" is not. QHash::value gives an empty string for a
    // missing key, which is how callers learn that a code names no state.
    return kStates.value(code.trimmed());
}

// " 29 " gives "29-Karnataka". A code without an entry comes back trimmed, without the hyphen: 99,
// which Gstin::problem accepts, gives "99".
QString gstPlaceOfSupplyText(const QString& code) {
    const QString name = gstStateName(code);
    return name.isEmpty() ? code.trimmed() : code.trimmed() + QLatin1Char('-') + name;
}

}  // namespace morvane
