// Whether the printer link can be used, the texts of each reason it cannot, and the dialog that
// helps the user put it right.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace morvane {

// In this order.
enum class BluetoothAccessIssue { ready, unsupported, permissionDenied, permissionPermanentlyDenied, bluetoothOff };

struct BluetoothIssueTexts {
    QString title;
    QString body;
    QString fixButton;
    QString answer;       // what the dialog answers for the fix button
    QString linkMessage;  // given with a failed connection; empty for `ready`
};

// On this desktop the printer link reaches printers through the print system and serial ports,
// which ask for no Bluetooth permission: the link is always ready and Bluetooth counts as on.
class BluetoothAccess final {
public:
    BluetoothAccess() = delete;

    static QCoro::Task<BluetoothAccessIssue> ensureReady();
    static QCoro::Task<bool> isEnabled();
    static const BluetoothIssueTexts& texts(BluetoothAccessIssue issue);
    // The issue a failure message speaks of; none for a message about anything else.
    static std::optional<BluetoothAccessIssue> issueFromError(const std::optional<QString>& message);
    // The desktop's Bluetooth settings, where one is installed.
    static void openBluetoothSettings();
    // The dialog's buttons in order: "Bluetooth settings" (Bluetooth off only), "Cancel", the fix.
    // True when the link is ready afterwards; false when `parent` went away meanwhile.
    static QCoro::Task<bool> showFixDialog(QWidget* parent, BluetoothAccessIssue issue);
};

}  // namespace morvane
