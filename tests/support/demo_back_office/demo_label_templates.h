// The demo server's label designs: the sticker catalogue it serves as the outside catalogue
// would ("/api/template"), and the label templates its admin pushes to every counter in the
// sync pull. Both live in their own file beside the state file, made with a few designs on the
// first start and kept across restarts.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoLabelTemplates final {
public:
    // Reads the file beside `stateFile`, or writes the first designs there; throws
    // std::runtime_error naming the file when it cannot.
    DemoLabelTemplates(const QString& stateFile, std::function<void(const QString&)> say);

    // GET "/api/template": {"data": [stickers]}, to anyone, as the catalogue is open.
    void serveOn(test::FakeBackOffice& server);

    // The admin's templates as the pull's "label_templates", each with its change stamp.
    const nlohmann::ordered_json& adminTemplates() const { return m_state["admin_templates"]; }
    const nlohmann::ordered_json& stickers() const { return m_state["stickers"]; }

    // The first designs of a new demo server.
    static nlohmann::ordered_json firstDesigns();

private:
    QString m_file;
    std::function<void(const QString&)> m_say;
    nlohmann::ordered_json m_state;  // {"stickers": [...], "admin_templates": [...]}
};

}  // namespace morvane::demo
