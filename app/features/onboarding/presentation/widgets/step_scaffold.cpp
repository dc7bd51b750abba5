/*
 * Builds the frame once, in the constructor: a scroll area fills the widget, and its body holds
 * the title, the subtitle and an empty layout. content() hands out that layout, so a step adds its
 * widgets after construction and they land below the subtitle.
 */
#include "features/onboarding/presentation/widgets/step_scaffold.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/scrolling_column.h"

namespace morvane {

StepScaffold::StepScaffold(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = plainScrollArea(nullptr, this);
    outer->addWidget(scroll);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);

    auto* heading = new QLabel(title, body);
    heading->setTextFormat(Qt::PlainText);
    QFont big = AppFonts::scaled(heading->font(), 1.6);
    big.setWeight(QFont::ExtraBold);
    heading->setFont(big);
    column->addWidget(heading);

    auto* note = new QLabel(subtitle, body);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    note->setPalette(grey);
    column->addWidget(note);
    column->addSpacing(16);

    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);
    // Takes up the spare height of a tall window, so the content stays at the top instead of
    // spreading out.
    column->addStretch();
    scroll->setWidget(body);
}

}  // namespace morvane
