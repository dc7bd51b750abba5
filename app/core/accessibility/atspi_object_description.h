// What one accessible object says of itself in its introspection: the interfaces it answers, the
// argument signature each method takes and the properties each interface has.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

struct AtSpiProperty {
    QString type;           // D-Bus signature of the value, "s", "i", "(so)"
    bool writable = false;  // "readwrite" in the introspection
};

struct AtSpiInterfaceDescription {
    QHash<QString, QString> methodArguments;  // method name → signature of its "in" arguments
    QHash<QString, AtSpiProperty> properties;
    QStringList propertyOrder;                // as introspected, for replies that list them all
};

class AtSpiObjectDescription final {
public:
    // Unreadable XML gives a description with no interfaces, so every call is refused.
    static AtSpiObjectDescription fromIntrospection(const QString& xml);

    bool has(const QString& interface) const { return m_interfaces.contains(interface); }
    QStringList interfaceNames() const { return m_interfaces.keys(); }
    const AtSpiInterfaceDescription* interface(const QString& name) const;
    // The "in" signature of `method` of `interface`; none when the object has no such method.
    std::optional<QString> argumentsOf(const QString& interface, const QString& method) const;

private:
    QHash<QString, AtSpiInterfaceDescription> m_interfaces;
};

}  // namespace morvane
