/*
 * Reads one property of one accessible object by choosing a helper from the interface name, which
 * then compares the property name. The answer is a value typed for the bus, or nullopt where the
 * name is unknown or the object lacks that interface. Nothing is cached here, so each read asks
 * the object again.
 */
#include "core/accessibility/atspi_properties.h"

#include <QAccessible>

#include "core/accessibility/atspi_object_reference.h"

namespace morvane {

namespace {

// A null object still yields a reference, the program's bus name with the null path, so Parent,
// Caption and Summary keep one value type whether or not there is a target. The type has to be
// registered through registerAtSpiObjectReference before such a value can be marshalled.
QVariant referenceTo(QAccessibleInterface* object, const QString& service) {
    return QVariant::fromValue(AtSpiObjectReference{service, QDBusObjectPath(atSpiPathOf(object))});
}

std::optional<QVariant> accessibleProperty(QAccessibleInterface* object, const QString& property,
                                           const QString& service) {
    if (property == u"Name") return object->text(QAccessible::Name);
    if (property == u"Description") return object->text(QAccessible::Description);
    if (property == u"ChildCount") return object->childCount();
    if (property == u"Parent") {
        // The application's parent is no object of the program's: the registry places it.
        if (object->role() == QAccessible::Application) return referenceTo(nullptr, service);
        return referenceTo(object->parent(), service);
    }
    return std::nullopt;
}

// Takes no object: the answers hold for the program as a whole, and the id comes from the caller.
std::optional<QVariant> applicationProperty(const QString& property, int applicationId) {
    if (property == u"ToolkitName") return QStringLiteral("Qt");
    if (property == u"Version") return QString::fromLatin1(qVersion());
    if (property == u"Id") return applicationId;
    return std::nullopt;
}

std::optional<QVariant> textProperty(QAccessibleTextInterface* text, const QString& property) {
    if (!text) return std::nullopt;
    if (property == u"CharacterCount") return text->characterCount();
    if (property == u"CaretOffset") return text->cursorPosition();
    return std::nullopt;
}

std::optional<QVariant> valueProperty(QAccessibleValueInterface* value, const QString& property) {
    if (!value) return std::nullopt;
    // The conversion gives all four values one bus type, whatever number type the control holds:
    // an int 7 goes out as 7.0. A variant that cannot be converted becomes 0.0.
    if (property == u"CurrentValue") return value->currentValue().toDouble();
    if (property == u"MinimumValue") return value->minimumValue().toDouble();
    if (property == u"MaximumValue") return value->maximumValue().toDouble();
    if (property == u"MinimumIncrement") return value->minimumStepSize().toDouble();
    return std::nullopt;
}

std::optional<QVariant> tableProperty(QAccessibleTableInterface* table, const QString& property,
                                      const QString& service) {
    if (!table) return std::nullopt;
    if (property == u"NRows") return table->rowCount();
    if (property == u"NColumns") return table->columnCount();
    if (property == u"NSelectedRows") return table->selectedRowCount();
    if (property == u"NSelectedColumns") return table->selectedColumnCount();
    if (property == u"Caption") return referenceTo(table->caption(), service);
    if (property == u"Summary") return referenceTo(table->summary(), service);
    return std::nullopt;
}

}  // namespace

std::optional<QVariant> readAtSpiProperty(QAccessibleInterface* object, const QString& interface,
                                          const QString& property, const QString& service, int applicationId) {
    // Has to come first, because the branches below call the object without a further check.
    if (!object || !object->isValid()) return std::nullopt;
    if (interface == u"Accessible") return accessibleProperty(object, property, service);
    if (interface == u"Application") return applicationProperty(property, applicationId);
    if (interface == u"Action") {
        if (property != u"NActions" || !object->actionInterface()) return std::nullopt;
        // The cast keeps the count a 32-bit integer on the bus; size() returns qsizetype, which is
        // 64 bits wide on a 64-bit build.
        return int(object->actionInterface()->actionNames().size());
    }
    if (interface == u"Text") return textProperty(object->textInterface(), property);
    if (interface == u"Value") return valueProperty(object->valueInterface(), property);
    if (interface == u"Table") return tableProperty(object->tableInterface(), property, service);
    return std::nullopt;
}

}  // namespace morvane
