#include "core/widgets/picture_source_sheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/bottom_sheet_panel.h"
#include "core/widgets/choice_tile.h"

namespace morvane {

PictureSourceSheet::PictureSourceSheet(QWidget* host, const QString& title, const std::vector<Option>& options)
    : QWidget(host), m_sheet(new BottomSheetPanel(this)) {
    setObjectName(QStringLiteral("pictureSourceSheet"));
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();
    outer->addWidget(m_sheet);

    auto* list = new QVBoxLayout(m_sheet);
    list->setContentsMargins(16, 28, 16, 16);
    list->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, m_sheet);
        heading->setObjectName(QStringLiteral("pictureSourceTitle"));
        heading->setTextFormat(Qt::PlainText);
        QFont bold = heading->font();
        bold = AppFonts::scaled(bold, 1.15);
        bold.setBold(true);
        heading->setFont(bold);
        list->addWidget(heading);
    }
    for (const Option& option : options) {
        const QRgb red = AppFixedColors::kError;
        auto colour = option.destructive ? std::function<QColor()>([red] { return AppFixedColors::color(red); })
                                         : std::function<QColor()>(&AppPalette::primary);
        auto* tile = new ChoiceTile(option.icon, std::move(colour), option.label, m_sheet);
        tile->setObjectName(QLatin1String(option.objectName));
        const Choice choice = option.choice;
        connect(tile, &ChoiceTile::clicked, this, [this, choice] { finish(choice); });
        list->addWidget(tile);
    }

    host->installEventFilter(this);
    setGeometry(host->rect());
    raise();
    show();
    setFocus();
}

bool PictureSourceSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PictureSourceSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(Choice::none);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureSourceSheet::mousePressEvent(QMouseEvent* event) {
    if (!m_sheet->geometry().contains(event->position().toPoint())) finish(Choice::none);
}

void PictureSourceSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppFixedColors::color(AppFixedColors::kBarrier));
}

// The sheet is off the screen before the choice acts, so whatever the choice opens (a file
// dialog, a save and its toast) never shows under it.
void PictureSourceSheet::finish(Choice choice) {
    if (m_closed) return;
    m_closed = true;
    hide();
    deleteLater();
    emit finished(choice);
}

}  // namespace morvane
