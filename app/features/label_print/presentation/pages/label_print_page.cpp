/*
 * Shows the saved labels and turns the page's buttons and row menus into store writes and route
 * pushes. The store is the source of truth: reload() reads the whole list and rebuilds the rows,
 * and an edit made here goes to the store before the reload that shows it. The constructor has to
 * create m_rows before its first reload(), then starts the sync, whose end reloads again. The sync
 * and the closing of a pushed editor can outlast the page, so both hold a QPointer and check it
 * first.
 */
#include "features/label_print/presentation/pages/label_print_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/printer/label/label_icon_font.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/label_print/data/label_print_store.h"
#include "features/label_print/presentation/widgets/label_glyphs.h"
#include "features/label_print/presentation/widgets/label_text_dialog.h"
#include "features/label_print/presentation/widgets/saved_label_row.h"

namespace morvane {

namespace {

constexpr int kListWidth = 720;

QWidget* emptyState(QWidget* parent, std::function<void()> browse) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("labels_empty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 80, 16, 16);
    column->setSpacing(10);
    auto* icon = new QLabel(box);
    QFont glyph(labelIconFamily());
    glyph.setPixelSize(72);
    icon->setFont(glyph);
    icon->setText(QString(QChar(kStickyNoteGlyph)));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kHint).name()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(t(QStringLiteral("No labels yet")), box);
    QFont bold = AppFonts::scaled(title->font(), 1.15);
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* link = new QPushButton(t(QStringLiteral("Browse basic and premium templates")), box);
    link->setObjectName(QStringLiteral("labels_browse"));
    link->setProperty("buttonStyle", QStringLiteral("text"));
    link->setFlat(true);
    // The box is the context object of the connection, so the callback is dropped together with
    // the box.
    QObject::connect(link, &QPushButton::clicked, box, std::move(browse));
    column->addWidget(link, 0, Qt::AlignCenter);
    auto* line = new QLabel(
        t(QStringLiteral("A new label is 50×25 mm. Add text, a barcode, a QR code, lines, and boxes, then print.")), box);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    column->addWidget(line);
    return box;
}

}  // namespace

// The setup is moved into m_setup, so the callbacks below have to read m_setup; the parameter is
// gone once construction ends.
LabelPrintPage::LabelPrintPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("label_print_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Label Print")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    auto* templatesButton = new QToolButton(bar);
    templatesButton->setObjectName(QStringLiteral("labels_templates"));
    templatesButton->setToolTip(t(QStringLiteral("Templates")));
    templatesButton->setAccessibleName(templatesButton->toolTip());
    templatesButton->setAutoRaise(true);
    templatesButton->setIcon(labelGlyphIcon(0xe871, AppFixedColors::color(AppFixedColors::kText), 22));  // dashboard
    templatesButton->setIconSize(QSize(22, 22));
    connect(templatesButton, &QToolButton::clicked, this, [this] { openCatalogue(); });
    bar->addTrailing(templatesButton);
    column->addWidget(bar);

    // Rows get a layout of their own inside the column. Clearing m_rows therefore leaves the
    // stretch below it in place, which keeps a short list at the top.
    const ScrollingColumn list = scrollingColumn(this, kListWidth, 8);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    list.column->addLayout(m_rows);
    list.column->addStretch();
    // The callback only rereads the store and finishes without suspending; it starts no sync
    // itself.
    auto* refresh = new AppRefresh(list.scroll, m_setup.refresh, [this]() -> QCoro::Task<> {
        reload();
        co_return;
    }, this);
    column->addWidget(refresh, 1);

    // The blank label is made at the click, and nothing is stored here. It joins the list only if
    // it has been saved by the time the preview closes.
    auto* add = new PrimaryButton(QStringLiteral("+ ") + t(QStringLiteral("New label")),
                                  [this] { open(LabelPrintTemplate::blank(m_setup.clock)); }, this);
    add->setObjectName(QStringLiteral("labels_new"));
    addPageFoot(column, add);
    // What is already stored shows at once, without waiting for the sync started next.
    reload();
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle.
    pullAdminLabels();
}

// Can run while a row it is about to drop is still emitting chosen, so the old rows must not be
// destroyed on the spot.
void LabelPrintPage::reload() {
    clearLayoutLater(m_rows);
    m_templates = m_setup.store.load();
    // m_rows is a nested layout, so this climbs to the widget that carries the outer column, the
    // right parent for new rows.
    QWidget* holder = m_rows->parentWidget();
    if (m_templates.empty()) {
        m_rows->addWidget(emptyState(holder, [this] { openCatalogue(); }));
        return;
    }
    for (const LabelPrintTemplate& label : m_templates) {
        auto* row = new SavedLabelRow(label, holder);
        // The label is captured by value, since the next reload replaces m_templates and a
        // reference into it would dangle.
        connect(row, &SavedLabelRow::opened, this, [this, label] { open(label); });
        connect(row, &SavedLabelRow::chosen, this, [this, label](const QString& action) { act(label, action); });
        m_rows->addWidget(row);
    }
}

QCoro::Task<> LabelPrintPage::pullAdminLabels() {
    if (!m_setup.sync) co_return;
    const QPointer<LabelPrintPage> self(this);
    // Copied into the coroutine frame because m_setup dies with the page, while a suspended lambda
    // coroutine still reads its captures from the function object.
    std::function<QCoro::Task<>()> sync = m_setup.sync;
    co_await sync();
    if (self) reload();
}

// The label travels as a copy inside std::any, so the preview never edits this page's list.
// Changes come back only through the store, which the close callback rereads.
void LabelPrintPage::open(const LabelPrintTemplate& label) {
    if (!m_setup.navigation.push) return;
    const QPointer<LabelPrintPage> self(this);
    m_setup.navigation.push(QStringLiteral("/products/labels/preview"), std::any(label), [self] {
        if (self) self->reload();
    });
}

void LabelPrintPage::openCatalogue() {
    if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/labels/catalog"), std::any(), {});
}

// Duplicate and delete write at once and fall through to the reload at the end, which also runs
// after a failed write so the rows match the store. Rename returns early, because its answer
// arrives later through the dialog.
void LabelPrintPage::act(const LabelPrintTemplate& label, const QString& action) {
    try {
        if (action == QLatin1String("duplicate")) {
            m_setup.store.upsert(label.duplicate(m_setup.clock));
        } else if (action == QLatin1String("delete")) {
            m_setup.store.remove(label.id);
        } else if (action == QLatin1String("rename")) {
            auto* dialog = new LabelTextDialog(window(), t(QStringLiteral("Name")), label.name, t(QStringLiteral("Save")));
            connect(dialog, &LabelTextDialog::finished, this, [this, label](const std::optional<QString>& name) {
                // No value or an empty name leaves the label as it was, with no write and no
                // reload.
                if (!name || name->isEmpty()) return;
                LabelPrintTemplate renamed = label;
                renamed.name = *name;
                // This runs after act() has returned, so the outer try no longer covers it and the
                // handler needs its own.
                try {
                    m_setup.store.upsert(renamed);
                } catch (const std::exception& error) {
                    qWarning("The label %s could not be renamed: %s", qPrintable(label.id), error.what());
                }
                reload();
            });
            return;
        }
    } catch (const std::exception& error) {
        qWarning("The label %s could not be changed: %s", qPrintable(label.id), error.what());
    }
    reload();
}

}  // namespace morvane
