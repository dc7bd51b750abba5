/*
 * Tells whether Bluetooth can be used and walks the user through a fix when it cannot. One table
 * holds a row of texts and a short answer word for each issue; the dialog shows that row, turns
 * the clicked button into its answer, and showFixDialog() acts on the answer. issueFromError()
 * goes the other way, from a failure message back to an issue. The readiness checks give constant
 * answers, so the table is the only thing kept between calls.
 */
#include "core/printer/transport/bluetooth_access.h"

#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <array>

namespace morvane {

namespace {

// Rows stand in the order of BluetoothAccessIssue, because texts() uses the enum value as index:
// `ready` is row 0, `bluetoothOff` row 4. A new issue needs its row at the same position. The
// table is built on first use and lives on, so references to its rows stay valid.
const std::array<BluetoothIssueTexts, 5>& allTexts() {
    static const std::array<BluetoothIssueTexts, 5> texts = {{
        {"Bluetooth ready", "Bluetooth is on and ready for printing.", "OK", "ok", ""},
        {"Bluetooth unavailable", "This device does not support Bluetooth printing.", "OK", "ok",
         "Bluetooth unavailable on this device"},
        {"Bluetooth permission needed",
         "Allow Nearby devices / Bluetooth access so Morvane can find and use your printer.", "Allow permission", "perm",
         "Bluetooth permission denied"},
        {"Bluetooth permission needed",
         "Bluetooth permission was denied. Open App settings → Permissions and allow Nearby devices / Bluetooth.",
         "Open App settings", "app", "Bluetooth permission denied — open App settings to allow Nearby devices"},
        {"Bluetooth is off", "Turn on Bluetooth on this phone to connect your thermal printer.", "Turn on Bluetooth",
         "enable", "Bluetooth is turned off"},
    }};
    return texts;
}

// The answer of the tapped button; none when the dialog was closed without one.
std::optional<QString> askFix(QWidget* parent, BluetoothAccessIssue issue) {
    const BluetoothIssueTexts& texts = BluetoothAccess::texts(issue);
    QMessageBox box(QMessageBox::Information, texts.title, texts.body, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("bluetoothFixDialog"));
    // Pairs each button with its answer, since the box reports only which button was clicked.
    QList<std::pair<QAbstractButton*, QString>> answers;
    if (issue == BluetoothAccessIssue::bluetoothOff)
        answers.append({box.addButton(QStringLiteral("Bluetooth settings"), QMessageBox::ActionRole), "settings"});
    answers.append({box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole), "cancel"});
    QPushButton* fix = box.addButton(texts.fixButton, QMessageBox::AcceptRole);
    fix->setDefault(true);
    answers.append({fix, texts.answer});
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    return std::nullopt;
}

}  // namespace

QCoro::Task<BluetoothAccessIssue> BluetoothAccess::ensureReady() {
    co_return BluetoothAccessIssue::ready;
}

QCoro::Task<bool> BluetoothAccess::isEnabled() {
    co_return true;
}

const BluetoothIssueTexts& BluetoothAccess::texts(BluetoothAccessIssue issue) {
    return allTexts()[std::size_t(issue)];
}

std::optional<BluetoothAccessIssue> BluetoothAccess::issueFromError(const std::optional<QString>& message) {
    // A blank message is treated like a missing one and names no issue.
    if (!message || message->trimmed().isEmpty()) return std::nullopt;
    const QString lower = message->toLower();
    // Tested before the permission words, so a message that speaks of both reads as Bluetooth off.
    if (lower.contains(QLatin1String("bluetooth is turned off")) || lower.contains(QLatin1String("bluetooth is off")) ||
        lower.contains(QLatin1String("bluetooth_off")))
        return BluetoothAccessIssue::bluetoothOff;
    // "Bluetooth permission denied" alone gives `permissionDenied`; with "open App settings" after
    // it, the same words give `permissionPermanentlyDenied`.
    if (lower.contains(QLatin1String("permission")))
        return lower.contains(QLatin1String("app settings")) ? BluetoothAccessIssue::permissionPermanentlyDenied
                                                              : BluetoothAccessIssue::permissionDenied;
    return std::nullopt;
}

void BluetoothAccess::openBluetoothSettings() {
    // The first program found is started and the search ends; with neither installed, nothing
    // happens.
    for (const auto& [program, arguments] : {std::pair{QStringLiteral("gnome-control-center"), QStringList{"bluetooth"}},
                                             std::pair{QStringLiteral("blueman-manager"), QStringList{}}}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) continue;
        QProcess::startDetached(program, arguments);
        return;
    }
}

QCoro::Task<bool> BluetoothAccess::showFixDialog(QWidget* parent, BluetoothAccessIssue issue) {
    if (issue == BluetoothAccessIssue::ready) co_return true;
    // `parent` keeps its value after the widget is gone while `screen` turns null, so the two
    // together tell "no parent was given" from "the parent has gone".
    const QPointer<QWidget> screen(parent);
    const std::optional<QString> answer = askFix(parent, issue);
    if (parent && !screen) co_return false;
    // A missing answer equals none of these words, so it falls through to the final false, as
    // "cancel" and "ok" do.
    if (answer == QLatin1String("enable")) {
        if (co_await isEnabled()) co_return true;
        // Looked at again because the widget can go away during the wait above.
        if (!parent || screen) openBluetoothSettings();
        co_return co_await isEnabled();
    }
    if (answer == QLatin1String("settings")) {
        openBluetoothSettings();
        co_return co_await isEnabled();
    }
    if (answer == QLatin1String("app")) co_return false;
    if (answer == QLatin1String("perm")) {
        const BluetoothAccessIssue again = co_await ensureReady();
        // Goes at most one dialog deeper: the row for Bluetooth off answers "enable", not "perm",
        // so the second dialog cannot come back here.
        if (again == BluetoothAccessIssue::bluetoothOff && (!parent || screen))
            co_return co_await showFixDialog(parent, again);
        co_return again == BluetoothAccessIssue::ready;
    }
    co_return false;
}

}  // namespace morvane
