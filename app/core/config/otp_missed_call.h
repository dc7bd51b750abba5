// The number a user calls to sign in when the code could not be sent and the server named none.
#pragma once

#include <QString>

namespace morvane {

inline QString defaultMissedCallNumber() {
    return QStringLiteral("+91 80000 00000");
}

}  // namespace morvane
