// The serial-port outlet over a real pseudo-terminal pair standing in for the printer's port,
// and the reading of what the Bluetooth helpers report.
#include "core/printer/transport/windows_bluetooth.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/pty_pair.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Declaration order matters: names needs the database's settings, commands needs timers, and
// bluetooth borrows four of the members above it, so it has to be built last and destroyed first.
class WindowsBluetoothTest : public ::testing::Test {
protected:
    test::TempShopDatabase database;
    SerialPortNames names{database.settings()};
    QtSerialPortWriter writer;
    test::FakeTimerSource timers;
    QtCommandRunner commands{timers};
    WindowsBluetooth bluetooth{{.port = writer, .names = names, .commands = commands, .timers = timers}};
};

TEST_F(WindowsBluetoothTest, BytesReachThePrinterEndOfTheMappedPortWhateverTheNamesCase) {
    test::PtyPair pty;
    names.assign(QStringLiteral("COM7"), pty.portEnd());
    QByteArray all;
    for (const char* name : {"COM7", "com7", " Com7 "}) {
        SCOPED_TRACE(name);
        // The explicit length 3 keeps the zero byte, at which a plain C string would end. The port
        // name inside the slip makes each pass send different bytes, so the one read at the end
        // also proves their order.
        const QByteArray slip = QByteArray("\x1b@") + name + QByteArray("\x00\xff\n", 3);
        ASSERT_TRUE(test::finish(bluetooth.write(QString::fromLatin1(name), slip)));
        all += slip;
    }
    EXPECT_EQ(pty.read(all.size()), all);
}

TEST_F(WindowsBluetoothTest, NamesThatAreNoPortAndPortsWithoutADeviceWriteNothing) {
    test::PtyPair pty;
    names.assign(QStringLiteral("COM7"), pty.portEnd());
    // "COM8" is well formed but has no device; the others are not "COM" followed by digits.
    for (const char* name : {"COM", "COMX", "7", "COM8", "LPT7"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(test::finish(bluetooth.write(QString::fromLatin1(name), "x")));
    }
    // COM7 is mapped, so only the missing bytes can cause this refusal.
    EXPECT_FALSE(test::finish(bluetooth.write(QStringLiteral("COM7"), {})));
    // The printer end got nothing; a real byte written now is the first to arrive.
    ASSERT_TRUE(test::finish(bluetooth.write(QStringLiteral("COM7"), "ok")));
    // Two bytes are enough to read: an "x" that had slipped through would arrive ahead of "ok".
    EXPECT_EQ(pty.read(2), "ok");
}

TEST_F(WindowsBluetoothTest, AWriteNobodyTakesInTimeIsAFailure) {
    test::PtyPair pty;  // nothing reads the printer end, so the terminal fills up
    // 4 << 20 is 4 MiB, far more than a terminal buffers. The writer is called directly to give it
    // 50 ms, since WindowsBluetooth::write has a fixed limit of 15 seconds.
    EXPECT_FALSE(test::finish(writer.write(pty.portEnd(), QByteArray(4 << 20, 'x'), 50)));
}

// The file has content beforehand, so truncating, overwriting and appending would all show when it
// is read back.
TEST_F(WindowsBluetoothTest, APortMappedToAnOrdinaryFileIsNeverWrittenInto) {
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("keep");
    notes.close();
    names.assign(QStringLiteral("COM3"), file);
    EXPECT_FALSE(test::finish(bluetooth.write(QStringLiteral("COM3"), "bytes")));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "keep");
}

// The third call repeats the first device and must get its old name, not COM3. The last line goes
// the other way, from a lower-case name to the device.
TEST_F(WindowsBluetoothTest, PortNamesAreGivenOncePerDevice) {
    EXPECT_EQ(names.nameFor(QStringLiteral("/dev/rfcomm0")), "COM1");
    EXPECT_EQ(names.nameFor(QStringLiteral("/dev/ttyUSB0")), "COM2");
    EXPECT_EQ(names.nameFor(QStringLiteral("/dev/rfcomm0")), "COM1");
    EXPECT_EQ(names.deviceFor(QStringLiteral("com2")), "/dev/ttyUSB0");
}

TEST_F(WindowsBluetoothTest, SearchOutputKeepsPrintersWithTheirPorts) {
    // The class numbers shifted right by 8 give 6 for 1664, 1 for 260, 2 for 512 and 4 for 1044.
    // The printer's address is lower case in both of its lines and must come out upper case. The
    // port of FFFFFFFFFFFF belongs to no listed device and must not create one.
    const QString output = QStringLiteral(
        "D| Thermal Printer |0011223344aa|1664\n"  // imaging: kept
        "C|0011223344aa|/dev/rfcomm0\n"
        "D|Laptop|0011223344AB|260\n"              // computer
        "D|Phone|0011223344AC|512\n"               // phone
        "D|Speaker|0011223344AD|1044\n"            // audio
        "D|Unknown class|0011223344AE|x\n"         // kept: class 0
        "D||0011223344AF|1664\n"                   // no name
        "D|Short|0011223344A|1664\n"               // 11 digits
        "C|FFFFFFFFFFFF|/dev/rfcomm9\n"
        "garbage\n");
    EXPECT_EQ(WindowsBluetooth::parseSearch(output),
              (QList<WindowsBtDevice>{{"Thermal Printer", "0011223344AA", "/dev/rfcomm0"},
                                      {"Unknown class", "0011223344AE", ""}}));
    // Both spellings of the address are one key, so the second line replaces the first.
    EXPECT_EQ(WindowsBluetooth::parsePorts("C|aa|/dev/rfcomm1\nC|AA|/dev/rfcomm2").value("AA"), "/dev/rfcomm2");
}

TEST_F(WindowsBluetoothTest, PairingRefusesAddressesThatAreNotTwelveHexDigits) {
    // Separators, eleven digits and a letter beyond F: each is refused before a script runs, so
    // the test needs no Bluetooth tools.
    for (const char* address : {"00:11:22:33:44:55", "00112233445", "0011223344GG"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(test::finish(bluetooth.pair(QString::fromLatin1(address))), std::nullopt);
    }
}

}  // namespace
}  // namespace morvane
