#include "core/widgets/card_list_body.h"

#include <QMouseEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/card_row_delegate.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

enum Page { kSpinner, kError, kEmpty, kList };

}  // namespace

CardListBody::CardListBody(Setup setup, QWidget* parent) : QStackedWidget(parent), m_setup(std::move(setup)) {
    auto* spinnerBox = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new BusySpinner(32, 3, AppPalette::primary(), spinnerBox), 0, Qt::AlignCenter);
    addWidget(spinnerBox);

    auto* errorBox = new QWidget(this);
    auto* errorLayout = new QVBoxLayout(errorBox);
    errorLayout->addStretch();
    m_error = new QLabel(errorBox);
    m_error->setObjectName(m_setup.name + QStringLiteral("_error"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    errorLayout->addWidget(m_error);
    auto* retry = new QPushButton(t(QStringLiteral("Retry")), errorBox);
    retry->setObjectName(m_setup.name + QStringLiteral("_retry"));
    retry->setFlat(true);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    connect(retry, &QPushButton::clicked, this, [this] { m_setup.onRetry(); });
    addWidget(errorBox);

    m_empty = new QLabel;
    m_empty->setObjectName(m_setup.name + QStringLiteral("_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    addWidget(new AppRefresh(pullableFill(m_empty), m_setup.refresh, m_setup.afterSync));

    m_model = new CardListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(m_setup.name + QStringLiteral("_list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CardRowDelegate(*m_model, m_setup.rowHeight, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const bool onAction = !m_model->row(index.row()).action.isEmpty() &&
                              CardRowDelegate::actionRect(m_list->visualRect(index)).contains(m_pressedAt);
        if (onAction && m_setup.onAction) m_setup.onAction(index.row());
        else if (!onAction && m_setup.onActivated) m_setup.onActivated(index.row());
    });
    addWidget(new AppRefresh(m_list, m_setup.refresh, m_setup.afterSync));
    showLoading();
}

QPoint CardListBody::pointOf(int row, bool onAction) const {
    const QRect rect = m_list->visualRect(m_model->index(row));
    return onAction ? CardRowDelegate::actionRect(rect).center() : rect.topLeft() + QPoint(80, 20);
}

bool CardListBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QStackedWidget::eventFilter(watched, event);
}

void CardListBody::showLoading() {
    setCurrentIndex(kSpinner);
}

void CardListBody::showError(const QString& message) {
    m_error->setText(message);
    setCurrentIndex(kError);
}

void CardListBody::showRows(int count, CardListModel::RowAt rowAt, const QString& emptyText) {
    m_model->reset(count, std::move(rowAt));
    m_empty->setText(emptyText);
    setCurrentIndex(count > 0 ? kList : kEmpty);
}

}  // namespace morvane
