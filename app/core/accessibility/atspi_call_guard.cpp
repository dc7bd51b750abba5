/*
 * Puts a checking object in front of Qt's adaptor on the accessibility bus. Once accessibility is
 * on, the guard takes the adaptor's place at the objects path and keeps a pointer to it. A method
 * call is compared with what the object's introspection offers and handed to the adaptor only if
 * it fits. Property calls go through answerProperties, which answers GetAll and the application id
 * itself and leaves other reads and writes to the adaptor.
 */
#include "core/accessibility/atspi_call_guard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

#include "core/accessibility/atspi_object_reference.h"
#include "core/accessibility/atspi_properties.h"

namespace morvane {

namespace {

// The connection Qt's accessibility bridge keeps to the accessibility bus.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kAtSpiPrefix = QStringLiteral("org.a11y.atspi.");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");

// How long the guard waits for the adaptor after accessibility turned on.
constexpr int kInstallTries = 100;
// The first look has no delay and 99 more follow 50 ms apart, so the guard gives up after about
// five seconds.
constexpr int kInstallRetryMs = 50;
// Counted as QString::size() does, in UTF-16 units.
constexpr qsizetype kLongestText = 4096;

bool refuse(const QDBusMessage& message, const QDBusConnection& connection, const QString& error,
            const QString& text) {
    // A caller that wants no reply gets none, but the call still counts as handled.
    if (!message.isReplyRequired()) return true;
    return connection.send(message.createErrorReply(error, text));
}

// The signature a property value of D-Bus type `type` has once it is carried in a variant.
bool variantFits(const QDBusVariant& value, const QString& type) {
    const QVariant inner = value.variant();
    // The types must be the same, not merely convertible: a double sent for an "i" property does
    // not fit.
    if (type == u"i") return inner.metaType() == QMetaType::fromType<int>();
    if (type == u"u") return inner.metaType() == QMetaType::fromType<uint>();
    if (type == u"d") return inner.metaType() == QMetaType::fromType<double>();
    if (type == u"s") return inner.metaType() == QMetaType::fromType<QString>();
    if (type == u"b") return inner.metaType() == QMetaType::fromType<bool>();
    return false;  // no other writable property type is handed on
}

// Accessibility can go off and on again, and each turning on starts a new round of tries. A round
// ends at its first look when the guard is already in place.
class ActivationWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) scheduleInstall(kInstallTries);
    }
    static void scheduleInstall(int triesLeft);
};

}  // namespace

AtSpiCallGuard::AtSpiCallGuard(QDBusVirtualObject* toolkit, QObject* parent)
    : QDBusVirtualObject(parent), m_toolkit(toolkit) {
    registerAtSpiObjectReference();
}

void AtSpiCallGuard::installWhenActive() {
    // Static because Qt keeps the pointer to the observer; the flag beside it makes repeated calls
    // harmless.
    static ActivationWatch watch;
    static bool watching = false;
    if (watching) return;
    watching = true;
    QAccessible::installActivationObserver(&watch);
    // The observer hears only of later changes, so accessibility that is already on needs a round
    // of its own.
    if (QAccessible::isActive()) ActivationWatch::scheduleInstall(kInstallTries);
}

void ActivationWatch::scheduleInstall(int triesLeft) {
    // The bridge registers its adaptor after it has told the program that accessibility is on,
    // so the guard looks once the event loop runs again, and a little later while it is not there.
    QTimer::singleShot(triesLeft == kInstallTries ? 0 : kInstallRetryMs, QCoreApplication::instance(), [triesLeft] {
        if (AtSpiCallGuard::tryInstall()) return;
        if (triesLeft > 1) scheduleInstall(triesLeft - 1);
        else qWarning("The accessibility bus's calls go to Qt's adaptor unchecked: it was not found");
    });
}

// True means that there is nothing left to try, which includes a failed swap after which the
// adaptor was put back. False asks the timer for another look, because the bus or the adaptor is
// not there yet.
bool AtSpiCallGuard::tryInstall() {
    // Looks up the connection already open under this name; it does not open one.
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected()) return false;
    const QString base = QString::fromLatin1(kAtSpiObjectsPath);
    QObject* registered = bus.objectRegisteredAt(base);
    if (qobject_cast<AtSpiCallGuard*>(registered)) return true;
    auto* toolkit = qobject_cast<QDBusVirtualObject*>(registered);
    if (!toolkit) return false;
    auto* guard = new AtSpiCallGuard(toolkit, QCoreApplication::instance());
    // One path holds one object, so the adaptor must come off before the guard can go on. If the
    // guard is not accepted, the adaptor is registered again so that assistive tools still get
    // answers.
    bus.unregisterObject(base);
    // With SubPath the one guard also receives the calls for every path below the base.
    if (bus.registerVirtualObject(base, guard, QDBusConnection::SubPath)) return true;
    qWarning("The accessibility bus's calls go to Qt's adaptor unchecked: the guard could not take its place");
    bus.registerVirtualObject(base, toolkit, QDBusConnection::SubPath);
    delete guard;
    return true;
}

QString AtSpiCallGuard::introspect(const QString& path) const {
    if (!m_toolkit || !accessibleAtSpiPath(path)) return {};
    return m_toolkit->introspect(path);
}

// m_toolkit must be set, as it is used here without a test. Parsed descriptions are kept by
// introspection text rather than by path, so objects with the same interfaces share one. The
// reference points into that cache.
const AtSpiObjectDescription& AtSpiCallGuard::describe(const QString& path) const {
    // The adaptor introspects an object by the interfaces it has, so few texts ever come.
    const QString xml = m_toolkit->introspect(path);
    auto found = m_descriptions.find(xml);
    if (found == m_descriptions.end()) {
        // The adaptor gives the interfaces alone, without the node around them.
        const QString document = xml.contains(u"<node") ? xml : QStringLiteral("<node>%1</node>").arg(xml);
        found = m_descriptions.insert(xml, AtSpiObjectDescription::fromIntrospection(document));
    }
    return found.value();
}

// The order of the checks matters: describe needs a live adaptor and an object at the path, and
// the signature can be compared only once the method is known. A refusal returns what sending its
// error gave, so a call refused with a reply counts as handled.
bool AtSpiCallGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    if (!m_toolkit) return refuse(message, connection, kUnknownObject, QStringLiteral("Accessibility has ended"));
    if (!accessibleAtSpiPath(message.path()))
        return refuse(message, connection, kUnknownObject, QStringLiteral("No accessible object at ") + message.path());
    // Property calls branch off here because their signature alone does not tell whether the
    // property exists, can be written or takes the value's type.
    if (message.interface() == kProperties) {
        answerProperties(message, connection);
        return true;
    }
    // A call without an interface would leave the adaptor to guess which method is meant.
    if (message.interface().isEmpty())
        return refuse(message, connection, kUnknownMethod, QStringLiteral("A call needs its interface named"));
    // The bus's own interfaces take no arguments; the adaptor answers them.
    const bool standard = (message.interface() == kIntrospectable && message.member() == u"Introspect") ||
                          (message.interface() == kPeer && (message.member() == u"Ping" || message.member() == u"GetMachineId"));
    // An empty string means a method without arguments, while no value at all means that the
    // object has no such method; the two must not be mixed up.
    const std::optional<QString> arguments =
        standard ? std::optional<QString>(QString()) : describe(message.path()).argumentsOf(message.interface(), message.member());
    if (!arguments)
        return refuse(message, connection, kUnknownMethod,
                      QStringLiteral("No method %1.%2 here").arg(message.interface(), message.member()));
    // The signatures must be equal as text: where a method takes "ii", a call with "iu" is turned
    // away before the adaptor unpacks it.
    if (*arguments != message.signature())
        return refuse(message, connection, kInvalidArgs,
                      QStringLiteral("%1 takes \"%2\", not \"%3\"").arg(message.member(), *arguments, message.signature()));
    // No assistive tool types a book into a field; laying out one freezes the counter for seconds.
    for (const QVariant& argument : message.arguments())
        if (argument.metaType() == QMetaType::fromType<QString>() && argument.toString().size() > kLongestText)
            return refuse(message, connection, kInvalidArgs, QStringLiteral("A text of at most %1 characters").arg(kLongestText));
    return m_toolkit->handleMessage(message, connection);
}

// handleMessage reports the call as handled whatever happens here, so a call that cannot be
// answered has to be refused in this method.
void AtSpiCallGuard::answerProperties(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    // Matching the signature first is what makes arguments.at(0) to at(2) below valid: "ss" is
    // interface and property, and "ssv" adds the new value.
    const bool get = member == u"Get" && signature == u"ss";
    const bool set = member == u"Set" && signature == u"ssv";
    const bool getAll = member == u"GetAll" && signature == u"s";
    if (!get && !set && !getAll) {
        if (member == u"Get" || member == u"Set" || member == u"GetAll")
            refuse(message, connection, kInvalidArgs, QStringLiteral("Wrong arguments for ") + member);
        else
            refuse(message, connection, kUnknownMethod, QStringLiteral("No method ") + member);
        return;
    }
    const QString interface = arguments.at(0).toString();
    const AtSpiInterfaceDescription* described = describe(message.path()).interface(interface);
    if (!described) {
        refuse(message, connection, kUnknownInterface, QStringLiteral("No interface ") + interface);
        return;
    }
    // "org.a11y.atspi.Application" becomes "Application"; an interface without that prefix gives
    // an empty name.
    const QString shortName = interface.startsWith(kAtSpiPrefix) ? interface.mid(kAtSpiPrefix.size()) : QString();
    QAccessibleInterface* object = accessibleAtSpiPath(message.path());
    if (getAll) {
        QVariantMap values;
        // The answer is put together one property at a time, and one that yields no value is left
        // out instead of failing the whole call.
        for (const QString& property : described->propertyOrder) {
            const std::optional<QVariant> value =
                readAtSpiProperty(object, shortName, property, connection.baseService(), m_applicationId);
            if (value) values.insert(property, *value);
        }
        connection.send(message.createReply(QVariant(values)));
        return;
    }
    const QString property = arguments.at(1).toString();
    const auto found = described->properties.constFind(property);
    if (found == described->properties.constEnd()) {
        refuse(message, connection, kUnknownProperty, QStringLiteral("No property %1 of %2").arg(property, interface));
        return;
    }
    // Get, Set and GetAll have to agree on the id, so all three use m_applicationId: GetAll passes
    // it to readAtSpiProperty, and the other two handle it below.
    const bool applicationId = shortName == u"Application" && property == u"Id";
    if (get && applicationId) {
        // Get replies with a variant, hence the QDBusVariant around the plain number.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_applicationId))));
        return;
    }
    if (get) {
        // Qt's adaptor answers a single property well; what it answers stays the program's answer.
        if (!m_toolkit->handleMessage(message, connection))
            refuse(message, connection, kUnknownProperty, QStringLiteral("No property ") + property);
        return;
    }
    const QDBusVariant value = arguments.at(2).value<QDBusVariant>();
    // A property that is read-only and a value of the wrong type get the same error, before
    // anything is changed.
    if (!found->writable || !variantFits(value, found->type)) {
        refuse(message, connection, kInvalidArgs,
               QStringLiteral("%1 cannot be set to that").arg(property));
        return;
    }
    if (applicationId) {
        // The id is the guard's to keep: Qt's adaptor refuses to have it set.
        m_applicationId = value.variant().toInt();
        connection.send(message.createReply());
        return;
    }
    // If the adaptor does not take the call, the caller still gets an error rather than waiting
    // for a reply.
    if (!m_toolkit->handleMessage(message, connection))
        refuse(message, connection, kUnknownProperty, QStringLiteral("No property ") + property);
}

}  // namespace morvane
