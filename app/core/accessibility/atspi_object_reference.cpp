/*
 * Turns accessible objects into bus paths and paths back into objects, and marshals the pair of
 * bus name and path that refers to one. Both directions build on the same prefix and the same name
 * for the application, so the two must change together.
 */
#include "core/accessibility/atspi_object_reference.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusMetaType>

#include <algorithm>

namespace morvane {

namespace {

const QString kRootName = QStringLiteral("root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

QString objectsPrefix() { return QString::fromLatin1(kAtSpiObjectsPath) + QLatin1Char('/'); }

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const AtSpiObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

// Must take the fields in the order they were written: a structure of a string, then an object
// path, "(so)" on the bus.
const QDBusArgument& operator>>(const QDBusArgument& argument, AtSpiObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

void registerAtSpiObjectReference() {
    // The initializer of a local static runs once, even when several threads make the first call
    // together.
    static const bool registered = [] {
        qDBusRegisterMetaType<AtSpiObjectReference>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The null path lies outside the objects prefix, so accessibleAtSpiPath turns it back into a null
// pointer.
QString atSpiPathOf(QAccessibleInterface* object) {
    if (!object || !object->isValid()) return kNullPath;
    if (object->role() == QAccessible::Application) return objectsPrefix() + kRootName;
    return objectsPrefix() + QString::number(QAccessible::uniqueId(object));
}

QAccessibleInterface* accessibleAtSpiPath(const QString& path) {
    const QString prefix = objectsPrefix();
    if (!path.startsWith(prefix)) return nullptr;
    const QStringView name = QStringView(path).mid(prefix.size());
    QAccessibleInterface* object = nullptr;
    if (name == kRootName) {
        object = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    } else {
        bool number = false;
        const QAccessible::Id id = name.toUInt(&number);
        // Only digits: toUInt would take "+5" or " 5" for 5.
        const bool digits = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
        // A number too large for the unsigned id fails in toUInt, rather than wrapping round to
        // the id of some other object.
        if (number && digits && !name.isEmpty()) object = QAccessible::accessibleInterface(id);
    }
    return object && object->isValid() ? object : nullptr;
}

}  // namespace morvane
