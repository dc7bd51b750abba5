/*
 * Reduces bill numbers to plain capitals and digits, so that INV/26-27/1 and inv26271 compare
 * equal, and matches a code against a bill's present number or its earlier one.
 */
#include "features/order/domain/bill_code.h"

namespace morvane {

QString normalizeBillCode(const QString& code) {
    QString kept;
    kept.reserve(code.size());
    // The ranges are ASCII, so letters and digits of other scripts are dropped along with the
    // separators.
    for (const QChar c : code)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) kept.append(c.toUpper());
    return kept;
}

bool billAnswersTo(const QString& billNo, const QString& provisionalNo, const QString& wanted) {
    // A number without a letter or digit normalises to nothing, and an empty code would otherwise
    // match it.
    if (wanted.isEmpty()) return false;
    return normalizeBillCode(billNo) == wanted || (!provisionalNo.isEmpty() && normalizeBillCode(provisionalNo) == wanted);
}

}  // namespace morvane
