#include "features/order/presentation/widgets/order_choice_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/sheet_panel.h"

namespace morvane {

namespace {
constexpr int kRowHeight = 48;
constexpr int kIconSize = 20;
}  // namespace

OrderChoiceSheet::OrderChoiceSheet(QWidget* host, const QString& title, const std::vector<Row>& rows,
                                   const QString& current, double maxHeightShare)
    : QWidget(host), m_panel(new SheetPanel(this)), m_maxShare(maxHeightShare) {
    setObjectName(QStringLiteral("order_choice_sheet"));
    setFocusPolicy(Qt::StrongFocus);
    auto* panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(16, 28, 16, 16);
    auto* heading = new QLabel(title, m_panel);
    heading->setObjectName(QStringLiteral("order_choice_title"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(heading->font(), 1.15);
    bold.setBold(true);
    heading->setFont(bold);
    panelColumn->addWidget(heading);

    auto* scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    m_rowCount = static_cast<int>(rows.size());
    for (const Row& row : rows) {
        auto* button = new QPushButton(list);
        button->setObjectName(QStringLiteral("order_choice_") + row.value);
        button->setFlat(true);
        button->setFixedHeight(kRowHeight);
        button->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(8, 0, 8, 0);
        if (row.icon) {
            auto* icon = new QLabel(button);
            icon->setPixmap(appIcon(*row.icon, AppPalette::primary(), kIconSize).pixmap(kIconSize, kIconSize));
            line->addWidget(icon);
        }
        auto* label = new QLabel(row.label, button);
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 1);
        if (row.value == current) {
            auto* tick = new QLabel(button);
            tick->setObjectName(QStringLiteral("order_choice_tick"));
            tick->setPixmap(appIcon(AppIconKind::check, AppPalette::primary(), kIconSize).pixmap(kIconSize, kIconSize));
            line->addWidget(tick);
        }
        for (QWidget* child : button->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString value = row.value;
        connect(button, &QPushButton::clicked, this, [this, value] { close(value); });
        column->addWidget(button);
    }
    column->addStretch();
    scroll->setWidget(list);
    panelColumn->addWidget(scroll);

    host->installEventFilter(this);
    fitToHost();
    raise();
    show();
    setFocus();
}

void OrderChoiceSheet::fitToHost() {
    QWidget* host = parentWidget();
    setGeometry(host->rect());
    const QVBoxLayout* column = static_cast<QVBoxLayout*>(m_panel->layout());
    const int wanted = 28 + 16 + column->itemAt(0)->sizeHint().height() + column->spacing() + 8 +
                       m_rowCount * kRowHeight;
    const int limit = static_cast<int>(host->height() * m_maxShare);
    const int height = std::min(wanted, limit);

    // A sheet keeps a readable width on a wide window.
    const int width = std::min(host->width(), 640);
    m_panel->setGeometry((host->width() - width) / 2, host->height() - height, width, height);
}

bool OrderChoiceSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) fitToHost();
    return QWidget::eventFilter(watched, event);
}

void OrderChoiceSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrderChoiceSheet::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) close(std::nullopt);
}

void OrderChoiceSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppFixedColors::color(AppFixedColors::kBarrier));
}

// Off the screen before the choice acts, so a picker it opens never shows under it.
void OrderChoiceSheet::close(const std::optional<QString>& value) {
    if (m_closed) return;
    m_closed = true;
    hide();
    deleteLater();
    if (value)
        emit chosen(*value);
    else
        emit dismissed();
}

}  // namespace morvane
