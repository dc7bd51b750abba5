#include "features/order/domain/bill_notes.h"

#include <QLocale>
#include <QRegularExpression>

namespace morvane {

QString withNoteLine(const QString& notes, const QString& line) {
    return notes.isEmpty() ? line : notes + u'\n' + line;
}

QString withNoteLineOverBlank(const QString& notes, const QString& line) {
    return notes.trimmed().isEmpty() ? line : notes + u'\n' + line;
}

QString revisionLine(const QDateTime& at) {
    return QStringLiteral("Revised ") + QLocale::c().toString(at.toLocalTime(), QStringLiteral("dd/MM/yy hh:mm AP"));
}

bool isRevised(const QString& notes) {
    // The whole line as an edit writes it, so a note the cashier typed about a revision is none.
    static const QRegularExpression line(QStringLiteral("^Revised \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d [AP]M$"),
                                         QRegularExpression::MultilineOption);
    return line.match(notes).hasMatch();
}

}  // namespace morvane
