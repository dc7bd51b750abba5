/*
 * Stacks the bar, the status text and two recovery buttons, and passes the start-up's state on to
 * them. setProgress feeds the text and the bar, setFailed switches the stalled look and the
 * buttons, and button clicks leave as the panel's own signals. The panel keeps no copy of the
 * state: message() and fraction() read it back from the children.
 */
#include "features/splash/presentation/widgets/startup_progress_panel.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "features/splash/presentation/widgets/cross_fade_text.h"
#include "features/splash/presentation/widgets/gradient_percent_bar.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

StartupProgressPanel::StartupProgressPanel(QWidget* parent)
    : QWidget(parent),
      m_bar(new GradientPercentBar(this)),
      m_status(new CrossFadeText(this)),
      m_tryAgain(new QPushButton(t(QStringLiteral("Try again")), this)),
      m_openSaved(new QPushButton(t(QStringLiteral("Open saved shop")), this)) {
    m_bar->setObjectName(QStringLiteral("startupProgressBar"));
    m_status->setObjectName(QStringLiteral("startupStatus"));
    m_tryAgain->setObjectName(QStringLiteral("startupTryAgain"));
    m_openSaved->setObjectName(QStringLiteral("startupOpenSaved"));
    m_openSaved->setProperty("buttonStyle", QStringLiteral("text"));
    // Hidden explicitly, so showing the panel does not reveal the buttons before a failure.
    m_tryAgain->hide();
    m_openSaved->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addWidget(m_status);
    layout->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    layout->addWidget(m_openSaved, 0, Qt::AlignHCenter);
    setMaximumWidth(GradientPercentBar::kMaxWidth);

    connect(m_tryAgain, &QPushButton::clicked, this, &StartupProgressPanel::tryAgainPressed);
    connect(m_openSaved, &QPushButton::clicked, this, &StartupProgressPanel::openSavedPressed);
}

// Does not end a failure: the bar stays stalled and the buttons stay up until setFailed(false,
// ...) is called.
void StartupProgressPanel::setProgress(const QString& message, double fraction) {
    m_status->setText(message);
    m_bar->setValue(fraction);
}

void StartupProgressPanel::setFailed(bool failed, bool canOpenSaved) {
    m_bar->setStalled(failed);
    m_tryAgain->setVisible(failed);
    m_openSaved->setVisible(failed && canOpenSaved);
}

QString StartupProgressPanel::message() const {
    return m_status->text();
}

// The clamped target, not the eased value on show: after setProgress with 1.3 this is 1.0 at once.
double StartupProgressPanel::fraction() const {
    return m_bar->value();
}

}  // namespace morvane
