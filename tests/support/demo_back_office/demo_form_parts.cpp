/*
 * Cuts an upload's body at its boundary and keeps each named part under its name, for formText to
 * read as text. A name that comes twice keeps its later part.
 */
#include "tests/support/demo_back_office/demo_form_parts.h"

#include <QRegularExpression>

namespace morvane::demo {

QHash<QString, FormPart> formParts(const test::RecordedRequest& request) {
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) return {};
    // 9 is the length of "boundary="; the quotes that may wrap the value are not part of the
    // delimiter in the body.
    QByteArray given = type.mid(at + 9).trimmed();
    if (given.size() >= 2 && given.startsWith('"') && given.endsWith('"')) given = given.mid(1, given.size() - 2);
    const QByteArray boundary = "--" + given;
    QHash<QString, FormPart> parts;
    static const QRegularExpression kName(QStringLiteral("name=\"([^\"]*)\""));
    qsizetype start = request.body.indexOf(boundary);
    while (start >= 0) {
        start += boundary.size();
        if (request.body.mid(start, 2) == "--") break;
        // The line break before a boundary belongs to the delimiter, not to the part. A last part
        // with no boundary after it is dropped.
        const qsizetype next = request.body.indexOf("\r\n" + boundary, start);
        if (next < 0) break;
        const QByteArray part = request.body.mid(start + 2, next - start - 2);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QString head = QString::fromUtf8(part.left(headEnd));
            const QRegularExpressionMatch name = kName.match(head);
            if (name.hasMatch())
                parts.insert(name.captured(1), {part.mid(headEnd + 4), head.contains(QStringLiteral("filename="))});
        }
        // Steps over the line break only, so the next round starts at the boundary itself.
        start = next + 2;
    }
    return parts;
}

QString formText(const QHash<QString, FormPart>& parts, const char* name) {
    const auto found = parts.constFind(QString::fromLatin1(name));
    return found == parts.constEnd() || found->isFile ? QString() : QString::fromUtf8(found->body).trimmed();
}

}  // namespace morvane::demo
