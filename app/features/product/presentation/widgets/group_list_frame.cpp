/*
 * Lays out a group page once and hands back the three parts that the page goes on working with.
 * The page fills the rows layout, switches the stack between message and rows, and connects the
 * add button, which has no action here.
 */
#include "features/product/presentation/widgets/group_list_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/scrolling_column.h"

namespace morvane {

namespace {

constexpr int kPageWidth = 720;

}  // namespace

GroupListFrame groupListFrame(QWidget& page, const QString& title, std::function<void()> onBack,
                              const QString& emptyText, const char* emptyName, const QString& addLabel,
                              const char* addName) {
    auto* outer = new QVBoxLayout(&page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(title, std::move(onBack), &page);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    outer->addWidget(bar);

    auto* body = new QStackedWidget(&page);
    auto* empty = new QLabel(emptyText, body);
    empty->setObjectName(QLatin1String(emptyName));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    // The order of adding must match GroupListFrame::Page: the message is index 0, kEmpty, and the
    // scrolling list is index 1, kRows. The message shows until the page switches.
    body->addWidget(empty);
    const ScrollingColumn list = scrollingColumn(body, kPageWidth, 8);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    // The rows have a layout of their own above the stretch, so they stay at the top and can be
    // emptied without removing the stretch.
    list.column->addLayout(rows);
    list.column->addStretch();
    body->addWidget(list.scroll);
    outer->addWidget(body, 1);

    auto* add = new QPushButton(appIcon(AppIconKind::addCircle, Qt::white, 20), addLabel, &page);
    add->setObjectName(QLatin1String(addName));
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 8, 16, 16);
    addRow->addStretch();
    addRow->addWidget(add);
    outer->addLayout(addRow);
    return {body, rows, add};
}

}  // namespace morvane
