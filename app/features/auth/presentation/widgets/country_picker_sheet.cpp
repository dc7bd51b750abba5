/*
 * Lays a dimmed layer over a host widget with a list of dialling countries at its foot, and
 * reports one answer. A row's click or a press beside the sheet goes to finish(), which hides the
 * layer, schedules its deletion and only then calls the callback. The layer watches the host's
 * resize events to keep covering it, and each resize of its own puts the sheet back at the bottom.
 */
#include "features/auth/presentation/widgets/country_picker_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"
#include "features/auth/domain/dial_country.h"
#include "features/auth/presentation/widgets/wa_style.h"

namespace morvane {

CountryPickerSheet::CountryPickerSheet(QWidget* host, std::function<void(std::optional<QString>)> done)
    : QWidget(host), m_done(std::move(done)), m_sheet(new QWidget(this)) {
    setObjectName(QStringLiteral("countryPicker"));
    m_sheet->setObjectName(QStringLiteral("countrySheet"));
    m_sheet->setAttribute(Qt::WA_StyledBackground);
    m_sheet->setStyleSheet(QStringLiteral("QWidget#countrySheet { background: white; border-top-left-radius: 20px; "
                                          "border-top-right-radius: 20px; }"));
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(16, 10, 16, 20);
    auto* handle = new QWidget(m_sheet);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #D1D5DB; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    for (const DialCountry& country : dialCountries()) {
        auto* row = new QPushButton(m_sheet);
        row->setObjectName(QStringLiteral("countryRow_") + country.code);
        row->setFlat(true);
        row->setMinimumHeight(52);
        row->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(row);
        auto* flag = new QLabel(country.flag, row);
        flag->setFont(waSans(400, 26));
        auto* name = new QLabel(country.name, row);
        setWaText(name, 600, 16);
        auto* prefix = new QLabel(country.dialPrefix, row);
        setWaText(prefix, 800, 16);
        // The labels cover the button they lie on; letting the mouse through makes a press on the
        // flag or name count as a press on the row.
        for (QLabel* label : {flag, name, prefix}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(flag);
        line->addWidget(name, 1);
        line->addWidget(prefix);
        const QString code = country.code;
        connect(row, &QPushButton::clicked, this, [this, code] { finish(code); });
        column->addWidget(row);
    }
    // A child widget outside a layout does not follow its parent's size, so the host's resizes are
    // watched; the size it has now is taken once below.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    show();
    raise();
}

void CountryPickerSheet::finish(std::optional<QString> code) {
    // An empty m_done means the answer has been given. The widget lives on until the event loop
    // deletes it, so a second tap in between must not report again.
    if (!m_done) return;
    const auto done = std::move(m_done);
    m_done = nullptr;
    hide();
    // Deferred because this runs inside the click handler of one of its own rows, which must still
    // exist when the signal returns.
    deleteLater();
    done(std::move(code));
}

bool CountryPickerSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CountryPickerSheet::mousePressEvent(QMouseEvent* event) {
    // Presses on the sheet that no child accepts travel up to here as well, so the position
    // decides: only one outside the sheet dismisses it.
    if (!m_sheet->geometry().contains(event->position().toPoint())) finish(std::nullopt);
}

void CountryPickerSheet::resizeEvent(QResizeEvent*) {
    // As wide as the page it rises over, not the whole window.
    const int sheetWidth = std::min(width(), kMaxWidth);
    const int sheetHeight = m_sheet->sizeHint().height();
    // On a host 1000 wide the sheet is 480 wide and starts at 260; on one 360 wide it fills the
    // width from 0.
    m_sheet->setGeometry((width() - sheetWidth) / 2, height() - sheetHeight, sheetWidth, sheetHeight);
}

void CountryPickerSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppFixedColors::kBarrier));
}

}  // namespace morvane
