/*
 * Reads introspection XML in one forward pass into a table of interfaces, then answers lookups
 * from that table. The reader keeps its place with the element depth, the interface being filled
 * and the method being read, and clears the last two when their elements close. After that the
 * description is only looked up, so a caller can compare a call's arguments with the stored
 * signature.
 */
#include "core/accessibility/atspi_object_description.h"

#include <QXmlStreamReader>

namespace morvane {

AtSpiObjectDescription AtSpiObjectDescription::fromIntrospection(const QString& xml) {
    AtSpiObjectDescription description;
    QXmlStreamReader reader(xml);
    AtSpiInterfaceDescription* current = nullptr;
    QString method;       // the method whose arguments are being read, empty outside one
    QString signature;
    int depth = 0;        // element depth, to tell a node's own interfaces from its children's
    int interfaceDepth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (name == u"interface" && depth == 2) {
                // Depth 2 is a direct child of the root node; an interface of a nested child node
                // sits deeper and is passed over. The pointer stays good because nothing more is
                // inserted into this hash until the element has closed.
                current = &description.m_interfaces[attributes.value(QLatin1StringView("name")).toString()];
                interfaceDepth = depth;
            } else if (current && name == u"method" && depth == interfaceDepth + 1) {
                method = attributes.value(QLatin1StringView("name")).toString();
                signature.clear();
            } else if (current && !method.isEmpty() && name == u"arg") {
                // An argument without a direction is an "in" argument of a method.
                if (attributes.value(QLatin1StringView("direction")) != u"out") signature += attributes.value(QLatin1StringView("type"));
            } else if (current && name == u"property" && depth == interfaceDepth + 1) {
                const QString property = attributes.value(QLatin1StringView("name")).toString();
                const QStringView access = attributes.value(QLatin1StringView("access"));
                current->properties.insert(property, AtSpiProperty{attributes.value(QLatin1StringView("type")).toString(),
                                                                   access == u"readwrite" || access == u"write"});
                current->propertyOrder.append(property);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (current && !method.isEmpty() && reader.name() == u"method") {
                // Stored at the closing tag, so a method without arguments still gets an entry,
                // with an empty signature. "In" arguments "s" and "i" with an "out" argument "u"
                // give "si".
                current->methodArguments.insert(method, signature);
                method.clear();
            }
            if (depth == interfaceDepth && reader.name() == u"interface") {
                current = nullptr;
                interfaceDepth = -1;
            }
            --depth;
        }
    }
    // Drops whatever was read before the error, so a cut-off text cannot pass for an object with
    // fewer methods.
    if (reader.hasError()) return {};
    return description;
}

// The pointer leads into this description's own hash, so it must not outlive the description.
const AtSpiInterfaceDescription* AtSpiObjectDescription::interface(const QString& name) const {
    const auto found = m_interfaces.constFind(name);
    return found == m_interfaces.constEnd() ? nullptr : &found.value();
}

// An empty text means the method exists and takes nothing; nullopt means the interface or the
// method is absent. Callers must test the optional, not the text.
std::optional<QString> AtSpiObjectDescription::argumentsOf(const QString& interface, const QString& method) const {
    const AtSpiInterfaceDescription* described = this->interface(interface);
    if (!described) return std::nullopt;
    const auto found = described->methodArguments.constFind(method);
    if (found == described->methodArguments.constEnd()) return std::nullopt;
    return found.value();
}

}  // namespace morvane
