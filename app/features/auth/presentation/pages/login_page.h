// The sign-in screen at "/login": a mobile number and a one-time code, or a username and password.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

#include "features/auth/presentation/sign_in_services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

struct LoginResult;
class OtpDigitBoxes;
class OtpVerifiedBurst;
class PrimaryButton;

enum class LoginMode { mobile, password };

// One request at a time: while it runs every control of the screen does nothing. Each attempt
// clears the one error text first; refusals of the server are shown as they came, as plain text.
// After every wait the screen checks that it is still open before it touches itself or navigates.
class LoginPage final : public QWidget {
    Q_OBJECT

public:
    // `passwordMode`: opened as "/login?mode=password".
    LoginPage(SignInServices services, bool passwordMode, QWidget* parent = nullptr);
    ~LoginPage() override;

    LoginMode mode() const { return m_mode; }
    bool busy() const { return m_busy; }
    bool codeSent() const { return m_codeSent; }
    std::optional<QString> errorText() const { return m_error; }
    bool wideLayout() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildWidePanel();
    QWidget* buildPasswordFields();
    QWidget* buildOtpFields();

    QCoro::Task<> submitPassword();
    QCoro::Task<> submitMobile();
    QCoro::Task<> sendOtp();
    bool validMobile();
    bool validPasswordForm();
    // The reply turned into a running session, then the shop entry and "/splash".
    QCoro::Task<> enterSession(LoginResult reply);
    void dismissKeyboard();

    void pickMode(LoginMode mode);
    void pickCountry(int index);
    void callMissedCallNumber();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void setVerified(bool verified);
    void refresh();
    void applyLayout();
    QString missedCallNumber() const;
    QString unreachableText(const std::exception& failure) const;

    SignInServices m_services;

    LoginMode m_mode;
    bool m_busy = false;
    bool m_codeSent = false;
    bool m_verified = false;  // the "Verified" layer shows
    QString m_channel = QStringLiteral("whatsapp");
    QString m_missedCallNumber;
    QString m_countryCode = QStringLiteral("91");
    std::optional<QString> m_maskedPhone;
    std::optional<QString> m_error;
    bool m_passwordHidden = true;
    bool m_wide = false;

    QWidget* m_widePanel = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_mobileChip = nullptr;
    QPushButton* m_passwordChip = nullptr;
    QLabel* m_errorBox = nullptr;
    QWidget* m_passwordFields = nullptr;
    QLineEdit* m_username = nullptr;
    QLabel* m_usernameRequired = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordRequired = nullptr;
    QAction* m_eye = nullptr;
    QWidget* m_otpFields = nullptr;
    QWidget* m_numberStep = nullptr;
    QComboBox* m_country = nullptr;
    QLineEdit* m_mobile = nullptr;
    QWidget* m_codeStep = nullptr;
    QLabel* m_codeSentTo = nullptr;
    OtpDigitBoxes* m_code = nullptr;
    QPushButton* m_resend = nullptr;
    QWidget* m_missedCallStep = nullptr;
    QLabel* m_missedCallText = nullptr;
    QPushButton* m_callButton = nullptr;
    PrimaryButton* m_submit = nullptr;
    QPushButton* m_newShop = nullptr;
    QWidget* m_fullscreenButton = nullptr;
    OtpVerifiedBurst* m_burst = nullptr;
};

}  // namespace morvane
