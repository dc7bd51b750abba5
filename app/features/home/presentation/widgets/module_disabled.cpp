#include "features/home/presentation/widgets/module_disabled.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

ModuleDisabled::ModuleDisabled(const QString& title, const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("moduleDisabled"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);

    auto* icon = new QLabel(QStringLiteral("⚙"), this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 48px; color: #CBD5E1;"));
    layout->addWidget(icon);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("moduleDisabledTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: %1;")
                               .arg(AppFixedColors::color(AppFixedColors::kText).name()));
    layout->addWidget(heading);

    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("moduleDisabledMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;")
                            .arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    // The whole width, no alignment and no maximum: an aligned or capped wrapping label is given
    // its one-line guess of a size and its second line is cut.
    layout->addWidget(text);
    layout->addStretch(2);
}

}  // namespace morvane
