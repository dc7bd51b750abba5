#include "features/billing/presentation/widgets/modal_sheet.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/primary_button.h"

namespace morvane {

ModalSheet::ModalSheet(QWidget* host, QWidget* content, Options options)
    : ModalOverlay(host, Placement::bottomSheet), m_scroll(nullptr), m_content(content), m_options(std::move(options)) {
    setObjectName(QStringLiteral("modalSheet"));
    // Everything on the sheet fills with white, not the page's grey: the scroll area and its
    // content fill themselves with the window colour they inherit from here.
    QPalette white = panel()->palette();
    white.setColor(QPalette::Window, AppFixedColors::color(AppFixedColors::kSurface));
    panel()->setPalette(white);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 30, 24, 20);
    column->setSpacing(14);
    // The sheet takes the focus as it rises, so a screen reader names it by its title.
    setAccessibleName(m_options.title);
    if (!m_options.title.isEmpty()) {
        auto* title = new QLabel(m_options.title, panel());
        title->setObjectName(QStringLiteral("modalSheetTitle"));
        title->setTextFormat(Qt::PlainText);
        QFont bold = AppFonts::scaled(title->font(), 1.35);
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
    }
    m_scroll = new QScrollArea(panel());
    m_scroll->setObjectName(QStringLiteral("modalSheetScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* filled : {m_scroll->viewport(), content}) filled->setPalette(white);
    content->show();
    // A part of the content that shows or hides later (the field of the discount kind chosen)
    // changes what it asks for; the sheet grows or shrinks with it rather than hide it below.
    content->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    if (m_options.okButton) {
        auto* ok = new PrimaryButton(t("OK"), [this] { close(); }, panel());
        ok->setObjectName(QStringLiteral("modalSheetOk"));
        column->addWidget(ok);
    }
    present();
    // The content's fields take their padding from the app's style once polished.
    QTimer::singleShot(0, this, [this] { place(); });
}

int ModalSheet::panelHeight(int) const {
    // The content's own height, with the title, the button, the spacing and the margins around it.
    if (m_content) {
        m_content->ensurePolished();
        if (m_content->layout()) m_content->layout()->activate();
    }
    auto* column = static_cast<QVBoxLayout*>(panel()->layout());
    const QMargins margins = column->contentsMargins();
    int wanted = margins.top() + margins.bottom() + (m_content ? m_content->sizeHint().height() : 0) + 8;
    for (int i = 0; i < column->count(); ++i) {
        QWidget* widget = column->itemAt(i)->widget();
        if (!widget || widget == m_scroll) continue;
        wanted += widget->sizeHint().height() + column->spacing();
    }
    return std::min(std::max(wanted, 240), static_cast<int>(height() * m_options.heightShare));
}

bool ModalSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !isClosed()) place();
    return ModalOverlay::eventFilter(watched, event);
}

void ModalSheet::close() {
    if (!closeOverlay()) return;
    if (m_content && m_options.giveBack) m_options.giveBack(m_scroll->takeWidget());
    emit closed();
}

}  // namespace morvane
