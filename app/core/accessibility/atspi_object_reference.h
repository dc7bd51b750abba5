// An accessible object as the accessibility bus names it: the bus name of its program and its
// object path. The program's own objects sit under one path, one number each.
#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMetaType>
#include <QString>

class QAccessibleInterface;

namespace morvane {

inline constexpr char kAtSpiObjectsPath[] = "/org/a11y/atspi/accessible";

struct AtSpiObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const AtSpiObjectReference& reference);
const QDBusArgument& operator>>(const QDBusArgument& argument, AtSpiObjectReference& reference);

// Registers the type with the bus's marshalling; safe to call more than once.
void registerAtSpiObjectReference();

// The path of `object` ("…/root" for the application, "…/null" for none).
QString atSpiPathOf(QAccessibleInterface* object);
// The object a path names, or null when it names none that still lives.
QAccessibleInterface* accessibleAtSpiPath(const QString& path);

}  // namespace morvane

Q_DECLARE_METATYPE(morvane::AtSpiObjectReference)
