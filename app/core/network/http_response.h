// What a server answered: any status, its headers and the raw body.
#pragma once

#include <QByteArray>
#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <utility>

namespace morvane {

struct HttpResponse {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of this name, compared without case; empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // The body when it is a JSON object; none for anything else (not JSON, a list, a scalar).
    std::optional<nlohmann::ordered_json> jsonObject() const;
};

}  // namespace morvane
