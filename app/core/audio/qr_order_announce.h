// The shop's switch for ringing and speaking new QR orders, as its mirror file tells it: for
// readers that cannot open the settings box, such as the push-message entry.
#pragma once

#include <QString>

namespace morvane {

class QrOrderAnnounce final {
public:
    QrOrderAnnounce() = delete;

    static constexpr const char* kFileName = "qr_order_announce.txt";

    // The file in `dataFolder`: off when it is missing or unreadable, or says exactly "0" once
    // trimmed; on for anything else, an empty file included.
    static bool readFile(const QString& dataFolder);
};

}  // namespace morvane
