// Tolerant reads of stored setting values.
#include "core/sync/setting_reads.h"

#include "core/utils/number_text.h"

namespace morvane {

std::optional<std::int64_t> settingInteger(const stowbox::Value* value) {
    if (!value) return std::nullopt;
    if (const std::int64_t* integer = value->tryAs<std::int64_t>()) return *integer;
    // The text form of a real always carries a point or an exponent, and that of every other kind
    // holds more than digits, so only a stored text can read as an integer.
    const std::string* text = value->tryAs<std::string>();
    if (!text) return std::nullopt;
    bool ok = false;
    const qlonglong parsed = QString::fromStdString(*text).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<std::int64_t>(parsed) : std::nullopt;
}

bool settingIsText(const stowbox::Value* value, std::string_view text) {
    const std::string* stored = value ? value->tryAs<std::string>() : nullptr;
    return stored && *stored == text;
}

QString settingText(const stowbox::Value* value) {
    if (!value) return {};
    switch (value->kind()) {
        case stowbox::Value::Kind::Null:
            return {};
        case stowbox::Value::Kind::Text:
            return QString::fromStdString(value->as<std::string>());
        case stowbox::Value::Kind::Integer:
            return QString::number(value->as<std::int64_t>());
        case stowbox::Value::Kind::Real:
            return shortestNumberText(value->as<double>());
        default:
            return QString::fromStdString(value->toString());
    }
}

bool settingFlag(const stowbox::Value* value) {
    if (!value) return false;
    if (const bool* flag = value->tryAs<bool>()) return *flag;
    const std::int64_t* integer = value->tryAs<std::int64_t>();
    return integer && *integer == 1;
}

std::optional<bool> settingBool(const stowbox::Value* value) {
    const bool* flag = value ? value->tryAs<bool>() : nullptr;
    return flag ? std::optional<bool>(*flag) : std::nullopt;
}

}  // namespace morvane
