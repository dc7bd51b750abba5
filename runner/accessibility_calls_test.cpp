// The program as assistive tools meet it over the accessibility bus: every method of every
// interface its objects introspect, called with fitting and with wrong arguments, and the
// property listings that Qt's own adaptor could not answer without ending the program.
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/accessibility/atspi_object_description.h"
#include "core/accessibility/atspi_object_reference.h"
#include "tests/support/accessibility_desktop.h"
#include "tests/support/build_folder_path.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
// Bounds each blocking call, so a program that stops answering gives an error after five seconds
// and does not hang the test.
constexpr int kCallTimeoutMs = 5'000;

// Arguments of the types a signature names, all of one kind of value.
enum class Fill { ordinary, low, high };

// Maps one D-Bus type letter to a value. A letter with no case falls through to an invalid
// QVariant, which callEveryMethod reports as a failure, so a new type in an interface cannot go
// untested unnoticed.
QVariant argumentOf(QChar type, Fill fill) {
    switch (type.unicode()) {
        case 'i':
            return fill == Fill::ordinary ? 0 : fill == Fill::low ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        case 'n':
            // fromValue<short> keeps the 16-bit type; a plain int would be sent as 'i' and no
            // longer match the signature.
            return QVariant::fromValue<short>(fill == Fill::ordinary ? 0 : fill == Fill::low ? -32768 : 32767);
        case 'u':
            // Zero is already the ordinary value and the smallest uint, so the low case uses 1.
            return fill == Fill::ordinary ? 0u : fill == Fill::low ? 1u : std::numeric_limits<uint>::max();
        case 'd':
            // The extremes are values that ordinary arithmetic and range checks handle badly:
            // negative infinity, and NaN, for which each ordered comparison is false.
            return fill == Fill::ordinary ? 0.0 : fill == Fill::low ? -std::numeric_limits<double>::infinity()
                                                                  : std::numeric_limits<double>::quiet_NaN();
        case 'b':
            return fill != Fill::low;
        case 's':
            // The low text is short and outside ASCII, so its length in UTF-8 bytes differs from
            // its length in characters. The high one has 70,000 characters, past what a 16-bit
            // length can hold (65,535).
            return fill == Fill::ordinary ? QString() : fill == Fill::low ? QStringLiteral("\u20B9 \u0928\u092E") : QString(70'000, u'x');
    }
    return {};
}

QVariantList argumentsOf(const QString& signature, Fill fill) {
    QVariantList arguments;
    // Takes one letter as one argument, so it suits signatures made of basic types. A container
    // such as "(so)" would be split into its brackets and letters, and the brackets give invalid
    // values.
    for (const QChar type : signature) arguments.append(argumentOf(type, fill));
    return arguments;
}

QStringList atSpiInterfacesOf(const AtSpiObjectDescription& description) {
    // The anchored pattern leaves out the standard D-Bus interfaces, such as Properties, that
    // introspection also lists. Sorting gives a steady order of calls and of failure messages.
    QStringList names = description.interfaceNames().filter(QRegularExpression(QStringLiteral("^org\\.a11y\\.atspi\\.")));
    names.sort();
    return names;
}

class AccessibilityCalls : public ::testing::Test {
protected:
    // The desktop must exist before the program starts, since the program's environment comes from
    // it. The reference type is registered before any reply holding one is read. The bus name
    // found for the process id is what call() then addresses.
    void SetUp() override {
        test::needApplication();
        registerAtSpiObjectReference();
        m_desktop = std::make_unique<test::AccessibilityDesktop>();
        m_program.setProcessEnvironment(m_desktop->programEnvironment());
        // Error output joins standard output, so log() can return both through one read.
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {});
        ASSERT_TRUE(m_program.waitForStarted(10'000));
        m_name = m_desktop->accessibleNameOf(m_program.processId(), 60'000);
        ASSERT_FALSE(m_name.isEmpty()) << "the program never answered on the accessibility bus: " << log();
        // The window joins the application's children once its first screen shows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pathNamed(QStringLiteral("Get Started")).isEmpty(); }, 60'000))
            << "the first screen never showed: " << log();
    }
    void TearDown() override {
        // Waiting after the kill lets the process end before its QProcess and the desktop are
        // destroyed.
        m_program.kill();
        m_program.waitForFinished(10'000);
    }

    // Reading empties the buffer, so a second call returns just what was written since the first.
    std::string log() { return m_program.readAll().toStdString(); }

    // Arguments go out as given, without a check against the method's signature, which is what
    // lets the tests send wrong ones. A refusal or a timeout comes back as a message of type
    // ErrorMessage, so callers must look at the type.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(m_name, path, interface, method);
        message.setArguments(arguments);
        return m_desktop->bus().call(message, QDBus::Block, kCallTimeoutMs);
    }

    // The program is there and answers: it neither ended nor stopped reading the bus.
    void expectAnswering(const std::string& after) {
        // The process state is checked first, to tell a program that ended from one that hangs;
        // the GetChildren call then proves a full round trip. A failed ASSERT leaves just this
        // helper, so a caller that must stop has to ask HasFatalFailure itself.
        ASSERT_EQ(m_program.state(), QProcess::Running) << "ended after " << after << ": " << log();
        const QDBusMessage answer = call(kRoot, kAccessible, QStringLiteral("GetChildren"));
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << "no answer after " << after << ": "
                                                              << answer.errorMessage().toStdString();
    }

    QStringList childrenOf(const QString& path) {
        QStringList paths;
        const QDBusMessage answer = call(path, kAccessible, QStringLiteral("GetChildren"));
        // An error or an empty reply counts as no children, so a walk carries on when an object
        // disappears between being listed and being asked.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return paths;
        // The array arrives undecoded and is read element by element. Being const, it picks the
        // reading form of endArray, which also has a writing form.
        const QDBusArgument list = answer.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            AtSpiObjectReference child;
            list >> child;
            paths.append(child.path.path());
        }
        list.endArray();
        return paths;
    }

    // Every object under the application, parents before children.
    QStringList walk() {
        // The list is both the queue and the record of what was met. The loop goes by index
        // because the list grows while it is read, and the contains check stops repeats and
        // cycles.
        QStringList seen{kRoot};
        // The limit is tested before an object is expanded, so the result can pass it slightly:
        // with 2,999 paths seen, an object with 10 new children makes it 3,009.
        for (int next = 0; next < seen.size() && seen.size() < 3'000; ++next)
            for (const QString& child : childrenOf(seen[next]))
                if (!seen.contains(child)) seen.append(child);
        return seen;
    }

    QString introspection(const QString& path) {
        // value(0) yields an empty variant when the reply has no arguments, and so an empty
        // string, which oneOfEachKind skips.
        return call(path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")).arguments().value(0).toString();
    }

    // One object of each kind the program shows (by the interfaces it introspects).
    QStringList oneOfEachKind() {
        QStringList picked;
        QSet<QString> kinds;
        for (const QString& path : walk()) {
            // The whole introspection text is the key: two objects are of one kind when their
            // texts are identical, and the first met in the walk stands for the rest.
            const QString xml = introspection(path);
            if (!xml.isEmpty() && !kinds.contains(xml)) {
                kinds.insert(xml);
                picked.append(path);
            }
        }
        return picked;
    }

    // Walks the tree anew on each call, so polling it sees objects that appeared since the last
    // try. The first match wins, and an empty string means none was found.
    QString pathNamed(const QString& name) {
        for (const QString& path : walk()) {
            const QDBusMessage answer = call(path, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
            // Get returns its value wrapped in a variant, hence the second unwrapping. A reply
            // without one reads as an empty text, which does not match a name being looked for.
            if (answer.arguments().value(0).value<QDBusVariant>().variant().toString() == name) return path;
        }
        return {};
    }

    // Every method of every interface of `path`, with fitting, extreme and wrong arguments.
    int callEveryMethod(const QString& path) {
        // Counts the calls sent, so the test can tell that it did real work. The methods and their
        // signatures come from the object's own introspection, not from a fixed list.
        int sent = 0;
        const QString xml = introspection(path);
        const AtSpiObjectDescription description = AtSpiObjectDescription::fromIntrospection(xml);
        for (const QString& interface : atSpiInterfacesOf(description)) {
            const AtSpiInterfaceDescription* described = description.interface(interface);
            for (auto method = described->methodArguments.cbegin(); method != described->methodArguments.cend(); ++method) {
                const QString& signature = method.value();
                // For a signature "ii" this gives two minimums, two maximums, one text, and three
                // zeros, the last being one argument too many. With the fitting pair and the empty
                // list added below, that makes six calls.
                std::vector<QVariantList> tries{argumentsOf(signature, Fill::low), argumentsOf(signature, Fill::high),
                                                QVariantList{QStringLiteral("wrong")}, argumentsOf(signature + u'i', Fill::ordinary)};
                // A fitting call of DoAction would press the object, which could end the program
                // as a user ends it; GrabFocus and the setters are harmless.
                if (!(interface.endsWith(u".Action") && method.key() == u"DoAction"))
                    tries.push_back(argumentsOf(signature, Fill::ordinary));
                // A method without arguments has already been called with an empty list, since its
                // low and high lists are empty too.
                if (!signature.isEmpty()) tries.push_back({});
                for (const QVariantList& arguments : tries) {
                    for (const QVariant& argument : arguments)
                        if (!argument.isValid()) ADD_FAILURE() << "no test value for a type in " << signature.toStdString();
                    call(path, interface, method.key(), arguments);
                    ++sent;
                    // Asking after each single call ties a crash or a hang to the method that
                    // caused it.
                    expectAnswering((interface + u'.' + method.key() + QStringLiteral(" on ") + path).toStdString());
                    // expectAnswering cannot end this function by itself, so the failure is looked
                    // up here and no further calls go to a dead program.
                    if (::testing::Test::HasFatalFailure()) return sent;
                }
            }
        }
        return sent;
    }

    // Declared before the process, so it is destroyed after it and the bus outlives the program
    // using it.
    std::unique_ptr<test::AccessibilityDesktop> m_desktop;
    QProcess m_program;
    QString m_name;
};

// Values carried in a variant, compared as the bus carries them (object references as pairs).
QString shown(const QVariant& value) {
    // A value still undecoded is taken to be an object reference, so a property of another
    // compound type would need its own case here.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        AtSpiObjectReference reference;
        value.value<QDBusArgument>() >> reference;
        return reference.service + u' ' + reference.path.path();
    }
    // NaN is not equal to itself, so a fixed text stands for it and two NaN answers compare as the
    // same.
    if (value.metaType() == QMetaType::fromType<double>() && std::isnan(value.toDouble())) return QStringLiteral("nan");
    // The type name is part of the text, so 1 as an int ("1/int") and 1 as a uint ("1/uint") count
    // as different answers.
    return value.toString() + u'/' + QString::fromLatin1(value.metaType().name());
}

TEST_F(AccessibilityCalls, EveryPropertyListingAnswersWhatEachPropertyAnswersAlone) {
    int listed = 0;
    for (const QString& path : oneOfEachKind()) {
        const QString xml = introspection(path);
        const AtSpiObjectDescription description = AtSpiObjectDescription::fromIntrospection(xml);
        for (const QString& interface : atSpiInterfacesOf(description)) {
            SCOPED_TRACE((interface + QStringLiteral(" of ") + path).toStdString());
            const QDBusMessage all = call(path, kProperties, QStringLiteral("GetAll"), {interface});
            ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
            expectAnswering("GetAll");
            // Decoding to a QVariantMap already unwraps the values, while a single Get still needs
            // its QDBusVariant opened before the two can be compared.
            const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
            const AtSpiInterfaceDescription* described = description.interface(interface);
            // An extra property in the listing shows up in this count; a missing one is named by
            // the lookup in the loop.
            EXPECT_EQ(QStringList(values.keys()).size(), described->propertyOrder.size());
            for (const QString& property : described->propertyOrder) {
                const QDBusMessage one = call(path, kProperties, QStringLiteral("Get"), {interface, property});
                ASSERT_EQ(one.type(), QDBusMessage::ReplyMessage) << property.toStdString();
                ASSERT_TRUE(values.contains(property)) << property.toStdString();
                EXPECT_EQ(shown(values[property]), shown(one.arguments().value(0).value<QDBusVariant>().variant()))
                    << property.toStdString();
                ++listed;
            }
        }
    }
    // The loops would pass without comparing anything if the walk came back almost empty, so a
    // minimum number of comparisons is required.
    EXPECT_GT(listed, 10) << "the walk found too few objects to say anything";
    // The window's own count of children is what its list of children says.
    const QString window = childrenOf(kRoot).value(0);
    const QDBusMessage all = call(window, kProperties, QStringLiteral("GetAll"), {kAccessible});
    const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(values.value(QStringLiteral("ChildCount")).toInt(), childrenOf(window).size());
    AtSpiObjectReference parent;
    // Parent is an object reference and arrives undecoded. The root lists this window as a child,
    // so the window must name the root as its parent.
    values.value(QStringLiteral("Parent")).value<QDBusArgument>() >> parent;
    EXPECT_EQ(parent.path.path(), kRoot);
}

TEST_F(AccessibilityCalls, PropertyCallsWithWrongArgumentsAreRefusedAndTheProgramGoesOn) {
    const QString window = childrenOf(kRoot).value(0);
    ASSERT_FALSE(window.isEmpty());
    // Wrapped as a D-Bus variant, the type Set takes for its value. The refusals of such calls
    // then concern the property or the kind of value inside, not a missing wrapper.
    const QDBusVariant text(QStringLiteral("x"));
    struct Wrong {
        const char* name;
        QString method;
        QVariantList arguments;
    };
    // Each entry breaks one thing: the number of arguments, their type, the interface, the
    // property or the method name. The name labels the failure message.
    const Wrong kWrong[] = {
        {"a listing without its interface", "GetAll", {}},
        {"a listing of a number", "GetAll", {7}},
        {"a listing of an interface the object lacks", "GetAll", {QStringLiteral("org.a11y.atspi.Table")}},
        {"a listing with a second argument", "GetAll", {kAccessible, QStringLiteral("Name")}},
        {"a look without the property", "Get", {kAccessible}},
        {"a look at no property", "Get", {kAccessible, QStringLiteral("Nope")}},
        {"a look with numbers", "Get", {1, 2}},
        {"a look with a third argument", "Get", {kAccessible, QStringLiteral("Name"), 3}},
        {"a change of a read-only property", "Set", {kAccessible, QStringLiteral("Name"), QVariant::fromValue(text)}},
        {"a change without its value", "Set", {kAccessible, QStringLiteral("Name")}},
        {"the application's id set to a text", "Set", {QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("Id"), QVariant::fromValue(text)}},
        {"no such method", "Forget", {kAccessible}},
    };
    for (const QString& path : {kRoot, window}) {
        for (const Wrong& wrong : kWrong) {
            SCOPED_TRACE(wrong.name);
            // Silence is not enough here: the call must come back as an error, and the program
            // must still answer afterwards. A timeout also counts as an error message, which the
            // following check tells apart.
            const QDBusMessage answer = call(path, kProperties, wrong.method, wrong.arguments);
            EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
            expectAnswering(wrong.name);
        }
    }
    // A fitting change still reaches the program, and a listing then says the same.
    const QString application = QStringLiteral("org.a11y.atspi.Application");
    // Shows that Set does work when called properly, so the refusals above do not come from a
    // program that rejects all changes. Reading 57 back through GetAll proves that it was stored.
    ASSERT_EQ(call(kRoot, kProperties, QStringLiteral("Set"), {application, QStringLiteral("Id"), QVariant::fromValue(QDBusVariant(57))}).type(),
              QDBusMessage::ReplyMessage);
    const QDBusMessage all = call(kRoot, kProperties, QStringLiteral("GetAll"), {application});
    EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)).value(QStringLiteral("Id")).toInt(), 57);
}

TEST_F(AccessibilityCalls, EveryMethodOfEveryKindOfObjectLeavesTheProgramAnswering) {
    // The first screen, then the sign-up form after "Get Started", for text fields among them.
    int sent = 0;
    // Kept across both screens, so the second round calls just the kinds that the first screen did
    // not show.
    QSet<QString> kinds;
    const auto sendToNewKinds = [&] {
        for (const QString& path : oneOfEachKind()) {
            if (kinds.contains(introspection(path))) continue;
            kinds.insert(introspection(path));
            sent += callEveryMethod(path);
            // This leaves the lambda alone, which is why the test asks for a fatal failure again
            // after each round.
            if (::testing::Test::HasFatalFailure()) return;
        }
    };
    sendToNewKinds();
    ASSERT_FALSE(HasFatalFailure());
    const QString start = pathNamed(QStringLiteral("Get Started"));
    ASSERT_FALSE(start.isEmpty()) << "no \"Get Started\" on the first screen";
    // The deliberate press that callEveryMethod leaves out: action 0 of the button moves the
    // program on to the form. It comes after the first round, while that screen is no longer
    // needed.
    ASSERT_EQ(call(start, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pathNamed(QStringLiteral("Send OTP on WhatsApp")).isEmpty(); }, 20'000));
    sendToNewKinds();
    ASSERT_FALSE(HasFatalFailure());
    // The set holds whole introspection texts, so searching them for the interface name tells
    // whether an object with text was called.
    EXPECT_TRUE(std::any_of(kinds.cbegin(), kinds.cend(), [](const QString& xml) { return xml.contains(u"org.a11y.atspi.Text"); }))
        << "no text field was among the objects called";

    // Objects that do not exist, or have gone.
    for (const QString& path : {QStringLiteral("/org/a11y/atspi/accessible/4294967295"), QStringLiteral("/org/a11y/atspi/accessible/x12"),
                                QStringLiteral("/org/a11y/atspi/accessible/0"), QStringLiteral("/org/a11y/atspi/accessible"), QStringLiteral("/org/a11y/atspi/accessible/root/x")}) {
        // These paths are well formed, so the calls do reach the program and the refusal is its
        // own. They cover the largest 32-bit number, a part that is not a number, zero, the parent
        // node and a node below the root.
        EXPECT_EQ(call(path, kAccessible, QStringLiteral("GetChildren")).type(), QDBusMessage::ErrorMessage) << path.toStdString();
        EXPECT_EQ(call(path, kProperties, QStringLiteral("GetAll"), {kAccessible}).type(), QDBusMessage::ErrorMessage);
        expectAnswering(path.toStdString());
    }
    // Guards against a pass in which introspection yielded few or no methods to call.
    EXPECT_GT(sent, 100);
}

}  // namespace
}  // namespace morvane
