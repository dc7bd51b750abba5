// Serial ports and a printer link that exist only in the test: what they are given is kept, and
// whether they take it is the test's choice.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "core/printer/platform/serial_port_writer.h"
#include "core/printer/transport/printer_link_bridge.h"

namespace morvane::test {

class FakeSerialPortWriter final : public SerialPortWriter {
public:
    struct Write {
        QString device;
        QByteArray bytes;
    };

    QSet<QString> working;  // devices that open and take bytes
    QList<Write> writes;

    QCoro::Task<bool> write(QString device, QByteArray bytes, int) override {
        writes.append({device, bytes});
        co_return working.contains(device);
    }
    QCoro::Task<bool> canOpen(QString device) override { co_return working.contains(device); }
};

class FakeLinkBridge final : public PrinterLinkBridge {
public:
    QSet<QString> reachable;  // addresses that connect
    int writesToRefuse = 0;   // the next writes that fail, each dropping the link
    std::function<void()> beforeWrite{};
    QList<QByteArray> written;
    QList<QString> connects;
    std::optional<QString> connected;

    QCoro::Task<bool> connect(QString address) override {
        connects.append(address);
        if (reachable.contains(address)) connected = address;
        co_return connected == address;
    }
    QCoro::Task<bool> disconnect() override {
        connected.reset();
        co_return true;
    }
    QCoro::Task<bool> isConnected() override { co_return connected.has_value(); }
    QCoro::Task<bool> write(QByteArray bytes) override {
        if (beforeWrite) beforeWrite();
        if (writesToRefuse > 0) {
            --writesToRefuse;
            connected.reset();
            co_return false;
        }
        written.append(bytes);
        co_return true;
    }
    QCoro::Task<QList<PrinterDevice>> pairedDevices() override { co_return QList<PrinterDevice>{}; }
};

}  // namespace morvane::test
