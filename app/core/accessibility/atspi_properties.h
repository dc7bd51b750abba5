// The AT-SPI properties of one accessible object, read from its accessibility interface, for a
// listing of all properties of an interface at once.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QAccessibleInterface;

namespace morvane {

// The value of `property` of AT-SPI interface `interface` (the short name, "Accessible", "Text")
// of `object`, as the bus carries it; none for a property this reader does not know. `service`
// is the program's own bus name, which object references carry. `applicationId` is the id the
// accessibility registry gave the program.
std::optional<QVariant> readAtSpiProperty(QAccessibleInterface* object, const QString& interface,
                                          const QString& property, const QString& service, int applicationId);

}  // namespace morvane
