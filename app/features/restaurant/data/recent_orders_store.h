// The products added to table orders most recently on this device, newest first, for the
// table order's quick picks: "restaurant_recent_product_ids" in the box "settings".
#pragma once

#include <QString>
#include <QStringList>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class RecentOrdersStore final {
public:
    static constexpr const char* kKey = "restaurant_recent_product_ids";
    static constexpr int kMaxIds = 20;

    explicit RecentOrdersStore(stowbox::Box<stowbox::Value> settings);

    // Trimmed, blanks dropped; empty for anything that is no text.
    QStringList ids() const;
    // Puts the product first, once; the oldest falls off past 20. A blank id changes nothing.
    void record(const QString& productId);

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
