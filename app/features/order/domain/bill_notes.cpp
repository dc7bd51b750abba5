#include "features/order/domain/bill_notes.h"

namespace morvane {

QString withNoteLine(const QString& notes, const QString& line) {
    return notes.isEmpty() ? line : notes + u'\n' + line;
}

QString withNoteLineOverBlank(const QString& notes, const QString& line) {
    return notes.trimmed().isEmpty() ? line : notes + u'\n' + line;
}

}  // namespace morvane
