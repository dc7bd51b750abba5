// An item given in an exchange, in place of what came back.
#pragma once

#include <QString>

namespace morvane {

struct ExchangeItem {
    QString productId{};  // a catalogue item
    double qty = 0;

    friend bool operator==(const ExchangeItem&, const ExchangeItem&) = default;
};

}  // namespace morvane
