// The sign-up screen at "/trial-onboarding": a mobile number proved with a WhatsApp code, then,
// for a new shop or an unfinished profile, the shop's name and business type.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/auth/trial_api.h"
#include "core/business/business_type_option.h"
#include "core/utils/timer_source.h"
#include "features/auth/presentation/sign_in_services.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace morvane {

class BusySpinner;
class BusinessTypeCard;
class OtpVerifiedBurst;
class WaOtpPage;
class WaPhonePage;
class WaPillButton;
class WaWelcomePage;

enum class TrialStep { welcome, phone, otp, shop, type };

// The server's answer to the code decides the way on: a complete shop opens; an account without a
// shop profile is signed in and asked for it ("trial_shop_profile_pending_v1" keeps that across a
// restart); "INVALID_SHOP" means a new shop, created by a second call with the same code once the
// name and type are given. One request at a time; after every wait the screen checks that it is
// still open before it touches itself or navigates.
class TrialOnboardingPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kResendSeconds = 30;

    explicit TrialOnboardingPage(SignInServices services, QWidget* parent = nullptr);
    ~TrialOnboardingPage() override;

    TrialStep step() const { return m_step; }
    bool profileOnly() const { return m_profileOnly; }
    bool busy() const { return m_busy; }
    int resendSeconds() const { return m_resendSeconds; }
    std::optional<QString> errorText() const { return m_error; }
    QString selectedTypeId() const { return m_typeId; }
    const QList<BusinessTypeOption>& businessTypes() const { return m_types; }

private:
    QWidget* buildProfileSteps();
    QWidget* buildShopBody();
    QWidget* buildTypeBody();

    QCoro::Task<> loadTypes();
    bool validMobile();
    QCoro::Task<> sendOtp();
    void startResendCooldown();
    void tickResend();
    QCoro::Task<> verifyOtp();
    QCoro::Task<> continueAfterVerified();
    void rememberSession(const LoginResult& reply, bool applyBusinessProfile);
    void next();
    void goToProfileStep(int n);
    bool validShop();
    QCoro::Task<> finishProfile();
    QCoro::Task<> openShop(std::optional<nlohmann::ordered_json> businessProfile,
                           std::optional<nlohmann::ordered_json> shop);
    void pickCountry();
    void backFromProfile();

    void setStep(TrialStep step);
    void setError(std::optional<QString> error);
    void setBusy(bool busy);
    void setVerifiedBurst(bool on);
    void selectType(const QString& id);
    void rebuildTypeGrid();
    void refresh();

    QLineEdit* mobileField() const;
    QLineEdit* codeField() const;

    SignInServices m_services;

    TrialStep m_step = TrialStep::welcome;
    bool m_profileOnly = false;
    QString m_countryCode = QStringLiteral("91");
    QString m_typeId = QStringLiteral("retail");
    QList<BusinessTypeOption> m_types;
    bool m_loadingTypes = true;
    bool m_busy = false;
    bool m_verifiedBurst = false;
    int m_resendSeconds = 0;
    std::unique_ptr<TimerSource::Pending> m_resendTimer;  // the next tick; none when stopped
    std::optional<QString> m_error;
    std::optional<QString> m_maskedPhone;
    std::optional<ActivationResult> m_verifiedReply;  // kept over the "Verified" pause

    QStackedWidget* m_stack = nullptr;
    WaWelcomePage* m_welcomePage = nullptr;
    WaPhonePage* m_phonePage = nullptr;
    WaOtpPage* m_otpPage = nullptr;
    QToolButton* m_back = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_stepPill = nullptr;
    QStackedWidget* m_profileBody = nullptr;
    QLabel* m_profileError = nullptr;
    WaPillButton* m_cta = nullptr;
    QLineEdit* m_shopName = nullptr;
    BusySpinner* m_typesSpinner = nullptr;
    QWidget* m_typeGrid = nullptr;
    QList<BusinessTypeCard*> m_cards;
    OtpVerifiedBurst* m_burst = nullptr;
};

}  // namespace morvane
