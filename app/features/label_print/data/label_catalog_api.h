// The outside label-template catalogue: its list of sticker designs.
#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <vector>

#include "features/label_print/domain/catalog_sticker.h"

namespace morvane {

class TimerSource;

class LabelCatalogApi final {
public:
    static constexpr std::chrono::milliseconds kTimeout{45'000};

    struct Options {
        QUrl baseUrl{};
        TimerSource* timers = nullptr;  // none: Qt's timers; must outlive every call
    };

    explicit LabelCatalogApi(Options options) : m_options(std::move(options)) {}

    // The environment variable MORVANE_LABEL_CATALOG_URL when it is set, else the address this
    // build was configured with; an address that is not https (or plain http to this computer)
    // gives the reason.
    static std::expected<QUrl, QString> catalogAddress();

    // GET "/api/template", no token and no query. The stickers sorted by name; an error for a
    // time-out, a failed connection, a status other than 200 ("Catalog responded 500") and a
    // body that is not JSON. A JSON reply without a "data" list is an empty catalogue.
    QCoro::Task<std::expected<std::vector<CatalogSticker>, QString>> load() const;

private:
    Options m_options;
};

}  // namespace morvane
