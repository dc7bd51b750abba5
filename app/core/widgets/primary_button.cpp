#include "core/widgets/primary_button.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/icon_view.h"

namespace morvane {
namespace {

constexpr int kMinHeight = 50;
constexpr double kShadowOpacity = 0.4;

QColor onPrimary() {
    return AppPalette::text().onPrimary;
}

}  // namespace

PrimaryButton::PrimaryButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent),
      m_button(new QPushButton(this)),
      m_content(new QHBoxLayout(m_button)),
      m_label(new QLabel(label, m_button)),
      m_spinner(new BusySpinner(20, 2, onPrimary(), m_button)),
      m_shadow(new QGraphicsDropShadowEffect(m_button)),
      m_onPressed(std::move(onPressed)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 12, 24, 12);  // 12 below is already more than the 8 kept free
    outer->addWidget(m_button);

    m_button->setObjectName(QStringLiteral("primaryButton"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Known before its own layout first runs, so a sheet measured before it shows has room for it.
    m_button->setMinimumHeight(kMinHeight);
    m_button->setAccessibleName(label);
    m_label->setObjectName(QStringLiteral("primaryButtonLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_content->setSpacing(8);
    // The button is never smaller than what it shows, nor lower than 50.
    m_content->setSizeConstraint(QLayout::SetMinimumSize);
    m_content->addStrut(kMinHeight - 32);
    m_content->addStretch();
    m_content->addWidget(m_spinner);
    m_content->addWidget(m_label);
    m_content->addStretch();

    m_shadow->setBlurRadius(16);
    m_shadow->setOffset(0, 4);
    m_button->setGraphicsEffect(m_shadow);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_onPressed && !m_busy) m_onPressed();
    });
    refresh();
}

QString PrimaryButton::label() const {
    return m_label->text();
}

void PrimaryButton::setLabel(const QString& label) {
    m_label->setText(label);
    // The label is a child drawn over the button: a screen reader hears the button by it.
    m_button->setAccessibleName(label);
}

void PrimaryButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    refresh();
}

void PrimaryButton::setIcon(std::optional<AppIconKind> icon) {
    delete m_icon;
    m_icon = nullptr;
    if (icon) {
        m_icon = new IconView(
            *icon, [] { return onPrimary(); }, 20, m_button);
        m_content->insertWidget(2, m_icon);  // after the stretch and the spinner
    }
    refresh();
}

void PrimaryButton::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void PrimaryButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) refresh();  // a new scheme: a new shadow colour
    QWidget::changeEvent(event);
}

void PrimaryButton::refresh() {
    m_button->setEnabled(m_onPressed && !m_busy);
    // The spinner takes the icon's place when there is one, else the label's.
    m_spinner->setVisible(m_busy);
    if (m_icon) m_icon->setVisible(!m_busy);
    m_label->setVisible(!m_busy || m_icon);
    QColor shadow = AppPalette::primary();
    shadow.setAlphaF(kShadowOpacity);
    m_shadow->setColor(shadow);
}

}  // namespace morvane
