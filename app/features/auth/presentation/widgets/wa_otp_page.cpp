/*
 * Lays out the code page once, then redraws it from the Inputs given to setInputs. The callbacks
 * read the stored m_inputs at the moment they fire, so a new busy flag or countdown takes effect
 * without reconnecting anything. A completed code goes from the boxes to verify, and the header
 * arrow and resend link go to back and resend. The page runs no timer: the caller counts down by
 * calling setInputs again.
 */
#include "features/auth/presentation/widgets/wa_otp_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/widgets/busy_spinner.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/scrolling_column.h"
#include "features/auth/presentation/widgets/wa_art.h"
#include "features/auth/presentation/widgets/wa_brand_header.h"
#include "features/auth/presentation/widgets/wa_style.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

// Splits the seconds into minutes and rest, each padded to two digits: 75 gives 75 / 60 = 1 and 75
// % 60 = 15, so "01:15".
QString resendLinkText(int seconds) {
    if (seconds <= 0) return QStringLiteral("Resend");
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Resend in ") + twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

WaOtpPage::WaOtpPage(Actions actions, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_sentTo(new QLabel(this)),
      m_boxes(new OtpDigitBoxes({.onCompleted =
                                     [this](const QString& code) {
                                         // A code completed while busy is dropped here, so a
                                         // second check can't start beside a running one.
                                         if (!m_inputs.busy && m_actions.verify) m_actions.verify(code);
                                     },
                                 .boxHeight = 56,
                                 .borderColor = QColor::fromRgba(WaColors::kBoxBorder),
                                 .activeBorderColor = QColor::fromRgba(WaColors::kViolet)})),
      m_spinner(new BusySpinner(20, 2.2, QColor::fromRgba(WaColors::kViolet), this)),
      m_resend(new QPushButton(this)),
      m_error(waErrorText(this)) {
    setObjectName(QStringLiteral("waOtpPage"));
    auto* header = new WaBrandHeader(
        [this] {
            if (!m_inputs.busy && m_actions.back) m_actions.back();
        },
        this);

    // Has no parent until the scroll area takes it over in setWidget below.
    auto* content = new QWidget;
    auto* scrolled = new QVBoxLayout(content);
    scrolled->setContentsMargins(20, 12, 20, 12);
    scrolled->setSpacing(10);
    scrolled->addWidget(new WaArt(QStringLiteral("whatsapp_chat"), 150, content));
    auto* heading = new QLabel(t(QStringLiteral("Enter OTP")), content);
    setWaText(heading, 800, 28);
    heading->setAlignment(Qt::AlignHCenter);
    scrolled->addWidget(heading);
    auto* sent = new QLabel(t(QStringLiteral("We've sent a 6-digit OTP to")), content);
    setWaText(sent, 500, 15, WaColors::kMuted);
    sent->setAlignment(Qt::AlignHCenter);
    scrolled->addWidget(sent);
    m_sentTo->setObjectName(QStringLiteral("waSentTo"));
    // Must come before setTextFormat: setWaText switches the label to plain text, and the bold
    // tags would then show as typed.
    setWaText(m_sentTo, 500, 15, WaColors::kMuted);
    m_sentTo->setTextFormat(Qt::RichText);  // the label is escaped where it is set
    m_sentTo->setAlignment(Qt::AlignHCenter);
    scrolled->addWidget(m_sentTo);
    scrolled->addSpacing(8);
    m_boxes->setObjectName(QStringLiteral("waCode"));
    // The boxes were made without a parent, as `content` did not exist in the initializer list.
    m_boxes->setParent(content);
    scrolled->addWidget(m_boxes);
    m_spinner->setParent(content);
    scrolled->addWidget(m_spinner, 0, Qt::AlignHCenter);

    auto* again = new QHBoxLayout;
    again->addStretch(1);
    auto* didNot = new QLabel(t(QStringLiteral("Didn't receive the OTP?  ")), content);
    setWaText(didNot, 500, 14, WaColors::kMuted);
    // Undoes the wrapping that setWaText turned on, so the question stays on one line beside the
    // link.
    didNot->setWordWrap(false);
    again->addWidget(didNot);
    m_resend->setObjectName(QStringLiteral("waResend"));
    m_resend->setFlat(true);
    m_resend->setFont(waSans(700, 14));
    m_resend->setStyleSheet(QStringLiteral("QPushButton { color: #6D28D9; border: none; padding: 0; }"));
    again->addWidget(m_resend);
    again->addStretch(1);
    scrolled->addLayout(again);
    m_error->setParent(content);
    scrolled->addWidget(m_error);
    scrolled->addStretch(1);

    auto* scroll = plainScrollArea(nullptr, this);
    scroll->setAccessibleName(t(QStringLiteral("Enter OTP")));
    scroll->setWidget(content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(scroll, 1);

    connect(m_resend, &QPushButton::clicked, this, [this] {
        // The link is never disabled, so this test alone holds back clicks during the countdown or
        // while busy.
        if (m_inputs.resendSeconds == 0 && !m_inputs.busy && m_actions.resend) m_actions.resend();
    });
    // Brings the page to its idle state, with spinner and error hidden, before the caller's first
    // inputs.
    setInputs({});
}

// Redraws every part that depends on the inputs. The typed code is not among them, so the caller
// clears it through codeField when a new one is wanted.
void WaOtpPage::setInputs(const Inputs& inputs) {
    m_inputs = inputs;
    // The label is shown as rich text, so a "<" in it has to become "&lt;" or it would be read as
    // markup.
    m_sentTo->setText(t(QStringLiteral("<b>%1</b> on WhatsApp.")).arg(inputs.phoneLabel.toHtmlEscaped()));
    m_boxes->setInputEnabled(!inputs.busy);
    m_spinner->setVisible(inputs.busy);
    m_resend->setText(resendLinkText(inputs.resendSeconds));
    // The cursor follows the same two conditions as the click handler, the hand showing only when
    // a click would count.
    m_resend->setCursor(inputs.resendSeconds == 0 && !inputs.busy ? Qt::PointingHandCursor : Qt::ArrowCursor);
    showWaError(m_error, inputs.error);
}

QLineEdit* WaOtpPage::codeField() const {
    return m_boxes->field();
}

}  // namespace morvane
