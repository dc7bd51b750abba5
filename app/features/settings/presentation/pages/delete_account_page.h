// Asking the back-office server to erase the whole shop: what would go, a typed "DELETE", a tick
// and a WhatsApp OTP or the login password, then one request that the page follows every 3
// seconds. Only once the server says the shop is gone is this device's business data wiped and
// the sign-up shown; a deactivated account or a refusal never wipes anything.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/auth/account_deletion.h"
#include "core/navigation/page_navigation.h"
#include "core/network/http_client.h"
#include "core/utils/timer_source.h"
#include "core/widgets/confirm_action.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace morvane {

class AuthApiException;
class BusySpinner;
class SettingsRow;

class DeleteAccountPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPollMs = 3'000;

    struct Services {
        HttpClient http = HttpClient();
        ConfirmAsker confirm = askToConfirm;
        TimerSource& timers = QtTimerSource::instance();  // outlives the page
        PageNavigation navigation{};
    };

    // Starts loading what would be deleted.
    explicit DeleteAccountPage(Services services, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> requestDeletion();
    QCoro::Task<> sendOtp();
    QCoro::Task<> retry();

    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    const QString& status() const { return m_status; }
    bool polling() const { return m_poll != nullptr; }

private:
    QWidget* buildForm();
    void showState();
    void refreshForm();
    void setBusy(bool busy);
    bool canSubmit() const;
    // Polls again in 3 seconds while the server is erasing; otherwise stops.
    void watchStatus();
    QCoro::Task<> refresh();
    void takeStatus(const AccountDeletionStatus& deletion);
    // The server erased the shop: so is this device's business data, and the sign-up comes.
    void finishLocal();
    // The server said the account is deactivated: the session ends, the data stays.
    void endDeactivated(const AuthApiException& refusal);

    Services m_services;
    QStackedWidget* m_stack;
    QLabel* m_loadErrorText;
    // The form, in its order.
    QLabel* m_warning;
    QWidget* m_counts;
    QLabel* m_countValues[5];
    SettingsRow* m_backup;
    QWidget* m_statusCard;
    QLabel* m_statusHeading;
    QLabel* m_statusBody;
    QPushButton* m_retry;
    QCheckBox* m_acknowledge;
    QLineEdit* m_confirmation;
    QWidget* m_otpPart;
    QLabel* m_otpHeading;
    QLineEdit* m_otp;
    QPushButton* m_sendOtp;
    QWidget* m_passwordPart;
    QLineEdit* m_password;
    QPushButton* m_submit;
    BusySpinner* m_submitSpinner;

    bool m_loading = true;
    bool m_busy = false;  // a call the user started is running
    bool m_otpSent = false;
    std::optional<QString> m_loadError;
    QString m_status;
    QString m_lastError;
    std::optional<AccountDeletePreview> m_preview;
    std::unique_ptr<TimerSource::Pending> m_poll;  // goes with the page, and the polling with it
};

}  // namespace morvane
