/*
 * Turns a notice into the map kept in the inbox store and back. Writing uses fixed types, while
 * reading accepts other scalar types for the text fields and fills gaps with defaults, so an odd
 * entry still yields a notice.
 */
#include "core/push/app_notice.h"

namespace morvane {

namespace {

using stowbox::Value;

// The text form of a stored value: texts as they are, numbers and flags written out.
std::optional<QString> textOf(const stowbox::ValueMap& map, const char* key) {
    const Value* value = map.find(Value(key));
    // A stored null counts as missing, so the caller's default applies to both.
    if (!value || value->isNull()) return std::nullopt;
    if (const auto* text = value->tryAs<std::string>()) return QString::fromStdString(*text);
    if (const auto* integer = value->tryAs<std::int64_t>()) return QString::number(*integer);
    if (const auto* real = value->tryAs<double>()) return QString::number(*real);
    if (const auto* flag = value->tryAs<bool>()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value->toString());
}

}  // namespace

// The time is made local before it is written because the text carries no offset, and fromJson
// reads such a text as local time.
stowbox::Value AppNotice::toJson() const {
    return Value(stowbox::ValueMap{
        {Value("id"), Value(id.toStdString())},
        {Value("title"), Value(title.toStdString())},
        {Value("body"), Value(body.toStdString())},
        {Value("route"), Value(route.toStdString())},
        {Value("at"), Value(at.toLocalTime().toString(Qt::ISODateWithMs).toStdString())},
        {Value("read"), Value(read)},
        {Value("type"), Value(type.toStdString())},
    });
}

AppNotice AppNotice::fromJson(const stowbox::ValueMap& map, const QDateTime& now) {
    AppNotice notice;
    notice.id = textOf(map, "id").value_or(QString());
    notice.title = textOf(map, "title").value_or(QString());
    notice.body = textOf(map, "body").value_or(QString());
    notice.route = textOf(map, "route").value_or(QStringLiteral("/"));
    const QDateTime at = QDateTime::fromString(textOf(map, "at").value_or(QString()), Qt::ISODateWithMs);
    notice.at = at.isValid() ? at.toLocalTime() : now;
    const Value* read = map.find(Value("read"));
    // Read without textOf, which would make the text "true" and the flag true look the same.
    notice.read = read && read->is<bool>() && read->as<bool>();
    notice.type = textOf(map, "type").value_or(QStringLiteral("push"));
    return notice;
}

}  // namespace morvane
