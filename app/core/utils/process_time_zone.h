// The process keeps the time zone it started in.
#pragma once

namespace morvane {

// With TZ unset, glibc looks at /etc/localtime again on every local-time conversion (each
// QDateTime in local time turned into milliseconds or back), which a stock change does hundreds
// of times. Naming that file in TZ makes glibc read it once; a TZ the user set stays as it is.
// The price: a change of the system's zone is seen at the next start. Call it before any thread
// starts, as it changes the environment.
void pinProcessTimeZone();

}  // namespace morvane
