#include "core/utils/process_time_zone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace morvane {

void pinProcessTimeZone() {
    if (qEnvironmentVariableIsSet("TZ")) return;
    // Qt takes ":/etc/localtime" for the system zone too, so zone names stay what they were.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

}  // namespace morvane
