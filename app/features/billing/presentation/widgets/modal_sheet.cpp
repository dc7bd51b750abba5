#include "features/billing/presentation/widgets/modal_sheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/sheet_panel.h"
#include "core/widgets/primary_button.h"

namespace morvane {
ModalSheet::ModalSheet(QWidget* host, QWidget* content, Options options)
    : QWidget(host), m_panel(new SheetPanel(this)), m_scroll(nullptr), m_content(content), m_options(std::move(options)) {
    setObjectName(QStringLiteral("modalSheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Everything on the sheet fills with white, not the page's grey: the scroll area and its
    // content fill themselves with the window colour they inherit from here.
    QPalette white = m_panel->palette();
    white.setColor(QPalette::Window, AppFixedColors::color(AppFixedColors::kSurface));
    m_panel->setPalette(white);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 30, 24, 20);
    column->setSpacing(14);
    if (!m_options.title.isEmpty()) {
        auto* title = new QLabel(m_options.title, m_panel);
        title->setObjectName(QStringLiteral("modalSheetTitle"));
        title->setTextFormat(Qt::PlainText);
        QFont bold = AppFonts::scaled(title->font(), 1.35);
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
    }
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("modalSheetScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    // The sheet is white under its content, not the page's grey.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* filled : {m_scroll->viewport(), content}) filled->setPalette(white);
    content->show();
    column->addWidget(m_scroll, 1);
    if (m_options.okButton) {
        auto* ok = new PrimaryButton(t("OK"), [this] { close(); }, m_panel);
        ok->setObjectName(QStringLiteral("modalSheetOk"));
        column->addWidget(ok);
    }
    host->installEventFilter(this);
    place();
    raise();
    show();
    setFocus();
    QTimer::singleShot(0, this, [this] { place(); });
}

ModalSheet::~ModalSheet() {
    m_closed = true;
    m_closing->settle(true);
}

void ModalSheet::place() {
    const QRect area = parentWidget()->rect();
    setGeometry(area);
    const int width = std::min(area.width() - 32, kMaxWidth);
    // The content's own height, with the title, the button, the spacing and the margins around it.
    // Measured once the content wears the app's style: its fields' padding comes from it.
    if (m_content) {
        m_content->ensurePolished();
        if (m_content->layout()) m_content->layout()->activate();
    }
    auto* column = static_cast<QVBoxLayout*>(m_panel->layout());
    const QMargins margins = column->contentsMargins();
    int wanted = margins.top() + margins.bottom() + (m_content ? m_content->sizeHint().height() : 0) + 8;
    for (int i = 0; i < column->count(); ++i) {
        QWidget* widget = column->itemAt(i)->widget();
        if (!widget || widget == m_scroll) continue;
        wanted += widget->sizeHint().height() + column->spacing();
    }
    const int height = std::min(std::max(wanted, 240), static_cast<int>(area.height() * m_options.heightShare));
    m_panel->setGeometry((area.width() - width) / 2, area.height() - height, width, height);
}

bool ModalSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void ModalSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalSheet::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) close();
}

void ModalSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppFixedColors::color(AppFixedColors::kBarrier));
}

void ModalSheet::close() {
    if (m_closed) return;
    m_closed = true;
    hide();
    if (m_content && m_options.giveBack) {
        m_options.giveBack(m_scroll->takeWidget());
    }
    deleteLater();
    m_closing->settle(true);
}

}  // namespace morvane
