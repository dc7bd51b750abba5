// Stands between the accessibility bus and Qt's own AT-SPI adaptor. Screen readers and other
// assistive tools call the program's accessible objects over that bus; Qt 6.4's adaptor ends the
// program on some well-formed calls (a property listing) and trusts the arguments of every other,
// so one tool could end a sale in progress. The guard answers the property interface itself, checks
// every other call against what the object introspects, and hands on only calls that fit.
#pragma once

#include <QDBusVirtualObject>
#include <QPointer>

#include "core/accessibility/atspi_object_description.h"

class QDBusConnection;
class QDBusMessage;

namespace morvane {

class AtSpiCallGuard final : public QDBusVirtualObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AtSpiCallGuard)

public:
    // Puts a guard in front of Qt's adaptor each time accessibility turns on (the adaptor joins
    // the accessibility bus then). Call once, after the application object exists.
    static void installWhenActive();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Takes the adaptor's place on the accessibility bus; false while the adaptor is not there yet.
    static bool tryInstall();

private:
    AtSpiCallGuard(QDBusVirtualObject* toolkit, QObject* parent);

    const AtSpiObjectDescription& describe(const QString& path) const;
    void answerProperties(const QDBusMessage& message, const QDBusConnection& connection);

    QPointer<QDBusVirtualObject> m_toolkit;  // Qt's adaptor; its bridge owns it
    int m_applicationId = 0;  // as a client set it, kept here so that one listing and one look agree
    mutable QHash<QString, AtSpiObjectDescription> m_descriptions;  // by introspection text
};

}  // namespace morvane
