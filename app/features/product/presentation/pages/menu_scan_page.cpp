/*
 * Turns photos into draft rows and draft rows into product writes, one photo at a time. A
 * coroutine loads each photo, awaits the injected reader and appends what it returned to the rows,
 * which the cards then edit by index. The busy flag, status, done flag and overlay pointer
 * describe the current phase, and the refresh methods redraw the widgets from them, so a change to
 * that state needs a refresh after it. A generation number tells the running scan from an
 * abandoned one: after each wait the coroutine compares its own number and stops when it differs.
 * Saving plans the writes for the ticked rows, sends them to the product state holder and leaves
 * the page.
 */
#include "features/product/presentation/pages/menu_scan_page.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/auth/auth_api_exception.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/utils/timer_awaits.h"
#include "core/widgets/ai_scan_overlay.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/picture_source_sheet.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/product/domain/menu_scan_save.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/widgets/menu_scan_row_card.h"

namespace morvane {

namespace {

constexpr int kPageWidth = 760;

// Builds the tail of a failure message: 2 rows and " items already read" give " — kept 2 items
// already read".
QString keptSuffix(qsizetype rows, const char* tail) {
    return QStringLiteral(" — kept ") + QString::number(rows) + QString::fromUtf8(tail);
}

}  // namespace

// The parameter is moved into m_setup before the body runs, so everything below must read m_setup
// and not setup. The title and the help text are chosen here once; the pick button's label is
// chosen again at each refreshHeader().
MenuScanPage::MenuScanPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("menu_scan_page"));
    // The factory may be empty. m_picker then stays null and pickFrom() returns without doing
    // anything.
    if (m_setup.makePicker) m_picker = m_setup.makePicker(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The back callback asks allowsBack() first, which is more than a question: during a reading
    // it cancels the scan and answers false.
    m_bar = new ChoicePageBar(menuMode() ? t(QStringLiteral("Scan menu card")) : t(QStringLiteral("Scan catalog photo")),
                              [this] {
                                  if (allowsBack()) m_setup.navigation.popIfPossible();
                              },
                              this);
    outer->addWidget(m_bar);

    const ScrollingColumn body = scrollingColumn(this, kPageWidth, 12);
    m_scroll = body.scroll;
    QVBoxLayout* column = body.column;
    QWidget* content = column->parentWidget();

    auto* header = new QFrame(content);
    header->setObjectName(QStringLiteral("menu_scan_header"));
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The rule names the frame's object name because QLabel is itself a QFrame: a plain QFrame
    // selector would put the border and white fill on the labels inside too.
    header->setStyleSheet(QStringLiteral("QFrame#menu_scan_header { background: white; border: 1px solid #E5E7EB;"
                                         " border-radius: 16px; }"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 14, 16, 14);
    headerColumn->setSpacing(10);
    auto* badgeRow = new QHBoxLayout;
    auto* sparkle = new QLabel(header);
    sparkle->setPixmap(appIcon(AppIconKind::sparkle, QColor(0x7C, 0x3A, 0xED), 20).pixmap(20));
    badgeRow->addWidget(sparkle);
    auto* badge = new QLabel(QStringLiteral("AI"), header);
    badge->setStyleSheet(QStringLiteral("color: white; background: #7C3AED; border-radius: 8px; padding: 1px 8px;"
                                        " font-weight: 800;"));
    badgeRow->addWidget(badge);
    badgeRow->addStretch(1);
    badgeRow->addWidget(new QLabel(typeLabel(), header));
    headerColumn->addLayout(badgeRow);
    auto* help = new QLabel(
        t(menuMode() ? QStringLiteral("Photo of a {type} menu. Check each name and price before saving.")
                     : QStringLiteral("Photo of a {type} price list. Check each name and price before saving."),
          {{QStringLiteral("type"), typeLabel()}}),
        header);
    help->setWordWrap(true);
    headerColumn->addWidget(help);
    m_pickButton = new QPushButton(header);
    m_pickButton->setObjectName(QStringLiteral("menu_scan_pick"));
    m_pickButton->setMinimumHeight(44);
    m_pickButton->setCursor(Qt::PointingHandCursor);
    connect(m_pickButton, &QPushButton::clicked, this, &MenuScanPage::pick);
    headerColumn->addWidget(m_pickButton);
    m_selectedLine = new QLabel(header);
    m_selectedLine->setObjectName(QStringLiteral("menu_scan_selected"));
    headerColumn->addWidget(m_selectedLine);
    column->addWidget(header);

    // The cards get a layout of their own, so rebuildRows() can empty it without touching the
    // header above or the stretch below.
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(10);
    column->addLayout(m_rowColumn);
    column->addStretch(1);
    outer->addWidget(m_scroll, 1);

    m_bottomBar = new QWidget(this);
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(16, 8, 16, 12);
    // The label is empty here because refreshHeader() writes it with the number of ticked rows.
    m_saveButton = new PrimaryButton(QString(), [this] { save(); }, m_bottomBar);
    m_saveButton->setObjectName(QStringLiteral("menu_scan_save"));
    m_saveButton->setIcon(AppIconKind::save);
    // 760 - 32 = 728: the page width less this bar's 16 px margins on the left and right.
    m_saveButton->setMaximumWidth(kPageWidth - 32);
    bottom->addWidget(m_saveButton);
    outer->addWidget(m_bottomBar);
    // Gives the buttons their first texts and, as there are no rows yet, hides the count line and
    // the bottom bar.
    refreshHeader();
}

MenuScanPage::~MenuScanPage() = default;

// Asked from the profile on each call rather than stored. Either flag is enough for the menu
// wording, and the same answer goes into the save plan.
bool MenuScanPage::menuMode() const {
    const BusinessFlags flags = m_setup.profile.flags();
    return flags.tables || flags.kot;
}

QString MenuScanPage::typeLabel() const {
    return shortLabel(m_setup.profile.type());
}

// With the overlay up the answer is false, and a reading still in progress is cancelled on the
// way; in the ready pause, where m_done is set, nothing is cancelled and the overlay closes by
// itself. Without an overlay, only a busy page holds the user back. After a cancel a second call
// answers true, since both the overlay and the busy flag are gone.
bool MenuScanPage::allowsBack() {
    if (m_overlay) {
        if (!m_done) cancelScan();
        return false;
    }
    return !m_busy;
}

// Recomputes every text and enabled state from the members, so it can be called at any time and in
// any number. With three rows and one unticked it shows "2 of 3 selected" and "Save 2 items".
void MenuScanPage::refreshHeader() {
    qsizetype ticked = 0;
    for (const MenuScanDraftRow& row : m_rows) ticked += row.selected ? 1 : 0;
    // Busy without an overlay normally means a save. A scan's first page passes through this state
    // too, because setBusy() runs before showOverlay(), which then refreshes the header again.
    const bool saving = m_busy && !m_overlay;
    QString label;
    if (m_busy) label = m_status.value_or(QStringLiteral("Working…"));
    else if (!m_rows.isEmpty()) label = t(QStringLiteral("Scan another page"));
    else label = menuMode() ? t(QStringLiteral("Scan a menu")) : t(QStringLiteral("Scan a price list"));
    m_pickButton->setText(label);
    m_pickButton->setIcon(saving ? QIcon() : appIcon(AppIconKind::camera, Qt::white, 20));
    m_pickButton->setEnabled(!m_busy);
    m_pickButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 12px; font-weight: 700; }"
                                               "QPushButton:disabled { background: #9CA3AF; }")
                                    .arg(AppPalette::primary().name()));
    m_selectedLine->setVisible(!m_rows.isEmpty());
    m_selectedLine->setText(t(QStringLiteral("{selected} of {total} selected"),
                              {{QStringLiteral("selected"), QString::number(ticked)},
                               {QStringLiteral("total"), QString::number(m_rows.size())}}));
    m_bottomBar->setVisible(!m_rows.isEmpty());
    m_saveButton->setLabel(t(QStringLiteral("Save {count} items"), {{QStringLiteral("count"), QString::number(ticked)}}));
    m_saveButton->setBusy(m_busy);
    m_bar->backButton()->setEnabled(!m_busy && !m_overlay);
    // The cards are locked while a scan or save runs, so no row is edited while the list is being
    // extended or written.
    for (int i = 0; i < m_rowColumn->count(); ++i)
        if (QWidget* card = m_rowColumn->itemAt(i)->widget()) card->setEnabled(!m_busy);
}

// Replaces all cards with new ones built from m_rows. takeAt() hands over the layout item but does
// not delete its widget, so both are deleted here. The deletion is immediate: called from a card's
// own edit callback, this would destroy the card in the middle of its call, which is why that
// callback goes to refreshHeader() instead.
void MenuScanPage::rebuildRows() {
    while (QLayoutItem* item = m_rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool gstOnBills = m_setup.profile.gstOnBills();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // A card writes its edits back through its index in m_rows. Code that removes or reorders
        // rows must therefore rebuild the cards, or an edit lands in another row.
        m_rowColumn->addWidget(new MenuScanRowCard(m_rows[i], gstOnBills, [this, i](const MenuScanDraftRow& edited) {
            m_rows[i] = edited;
            refreshHeader();
        }));
    }
    refreshHeader();
    // Cards added to a shown list do not grow the scrolled column by themselves.
    m_scroll->widget()->adjustSize();
}

// The status belongs to the busy phase: setBusy(false) passes none and so clears the old text.
void MenuScanPage::setBusy(bool busy, std::optional<QString> status) {
    m_busy = busy;
    m_status = std::move(status);
    refreshHeader();
    refreshOverlay();
}

// Repeating the current state creates and deletes nothing, so the scan can call this for each page
// and keep one overlay, with the text typed in it. The instructions also live in m_instructions,
// which a later overlay starts from.
void MenuScanPage::showOverlay(bool shown) {
    if (shown && !m_overlay) {
        m_overlay = new AiScanOverlay(this, m_instructions, [this](const QString& text) { m_instructions = text; });
    } else if (!shown && m_overlay) {
        m_overlay->hide();
        // Deleted later because the overlay's own cancel callback leads here, so the overlay may
        // still be in the middle of a call. The pointer is cleared at once, as the other methods
        // take it to mean that the overlay is showing.
        m_overlay->deleteLater();
        m_overlay = nullptr;
    }
    refreshOverlay();
    refreshHeader();
}

// Hands over the whole state each time. Once m_done is set the cancel function is empty, matching
// cancelScan(), which does nothing in that phase.
void MenuScanPage::refreshOverlay() {
    if (!m_overlay) return;
    m_overlay->setState({.preview = m_preview,
                         .done = m_done,
                         .cancel = m_done ? std::function<void()>() : [this] { cancelScan(); },
                         .status = m_status,
                         .pageIndex = m_pageIndex,
                         .pageCount = m_pageCount});
}

void MenuScanPage::pick() {
    if (m_busy) return;
    using Choice = PictureSourceSheet::Choice;
    const std::vector<PictureSourceSheet::Option> options{
        {Choice::camera, AppIconKind::camera, QStringLiteral("Take photo"), "menu_scan_camera"},
        {Choice::gallery, AppIconKind::photoLibrary,
         menuMode() ? QStringLiteral("Choose menu pages") : QStringLiteral("Choose from gallery"), "menu_scan_gallery"},
    };
    auto* sheet = new PictureSourceSheet(this, QString(), options);
    connect(sheet, &PictureSourceSheet::finished, this, [this](Choice choice) {
        if (choice == Choice::camera) pickFrom(ImageSource::camera);
        if (choice == Choice::gallery) pickFrom(ImageSource::gallery);
    });
}

// The page may have been destroyed by the time the picker returns, so self is checked before any
// member is used again. The camera gives at most one photo, the gallery a list, and an empty
// result ends quietly.
void MenuScanPage::pickFrom(ImageSource source) {
    if (!m_picker) return;
    const QPointer<MenuScanPage> self(this);
    QStringList photos;
    if (source == ImageSource::gallery) {
        photos = m_picker->pickImages(kMaxPages, kMaxPhotoSide, kPhotoQuality);
    } else if (const std::optional<QString> photo = m_picker->pickImage(source, kMaxPhotoSide, kPhotoQuality)) {
        photos = {*photo};
    }
    if (!self || photos.isEmpty()) return;
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    scanPages(std::move(photos));
}

QCoro::Task<> MenuScanPage::scanPages(QStringList photos) {
    const QPointer<MenuScanPage> self(this);
    // One token serves all pages of the scan. A missing provider counts as signed out, and the
    // method leaves before it has changed any state.
    const QString token = m_setup.apiToken ? m_setup.apiToken() : QString();
    if (token.isEmpty()) {
        AppToast::error(this, t(QStringLiteral("Sign in to scan a catalog photo")));
        co_return;
    }
    // The picker is given the same limit, but this method is public: of eight photos passed in,
    // the first six are read.
    photos = photos.mid(0, kMaxPages);
    // Taking a new number makes any earlier run stale. If scan 1 is cancelled the counter goes to
    // 2, and the next scan runs as 3, so a late reply to scan 1 matches nothing.
    const int generation = ++m_generation;
    // The order matters: isCurrent() reads a member, so self must be known to be alive first.
    const auto gone = [&self, this, generation] { return !self || !isCurrent(generation); };
    int newRows = 0;
    std::optional<QString> serverFailure;
    try {
        for (qsizetype page = 0; page < photos.size(); ++page) {
            const QString& path = photos[page];
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("could not read %1").arg(QFileInfo(path).fileName()).toStdString());
            const QByteArray bytes = file.readAll();
            if (gone()) co_return;

            // Counted from 1 for display, while the loop counts from 0.
            m_pageIndex = static_cast<int>(page) + 1;
            m_pageCount = static_cast<int>(photos.size());
            m_preview = bytes;
            m_done = false;
            setBusy(true, photos.size() == 1
                              ? t(QStringLiteral("Reading names, prices, and quantities."))
                              : t(QStringLiteral("Page {page} of {total}. Large lists are read in sections."),
                                  {{QStringLiteral("page"), QString::number(m_pageIndex)},
                                   {QStringLiteral("total"), QString::number(m_pageCount)}}));
            showOverlay(true);

            QList<MenuScanItem> items;
            try {
                // The file name alone, whichever separator the path uses.
                QString fileName = QFileInfo(path).fileName();
                if (fileName.isEmpty()) fileName = QStringLiteral("catalog.jpg");
                // Named, not a temporary of the co_await: GCC 12 destroys those twice.
                QCoro::Task<QList<MenuScanItem>> reading =
                    m_setup.readPage({.appLanguage = AppLanguageSettings::current().code(),
                                      .businessType = storageName(m_setup.profile.type()),
                                      .photo = bytes,
                                      .fileName = fileName,
                                      .instructions = m_instructions,
                                      .token = token});
                items = co_await std::move(reading);
            } catch (const AuthApiException& refusal) {
                // A refusal is kept as a value instead of ending in the outer handler, so that the
                // rows already read go through the normal finish below. Other exceptions do reach
                // the outer handler.
                serverFailure = refusal.error();
            }
            // Checked before the refusal is looked at, so an abandoned scan neither adds rows nor
            // shows a message.
            if (gone()) co_return;
            if (serverFailure) break;
            // Rows are added page by page, so a cancel or refusal on page 2 leaves those of page 1
            // in place. The cards are rebuilt only if something was added.
            if (const int added = appendScannedItems(m_rows, items); added > 0) {
                newRows += added;
                rebuildRows();
            }
        }

        // Rows left from an earlier scan count as well: a refusal on the first page with 2 rows on
        // screen still takes this branch and reports "kept 2 items already read".
        if (newRows > 0 || !m_rows.isEmpty()) {
            m_done = true;
            refreshOverlay();
            // Holds the finished overlay for 720 ms. The page is still busy then, so no second
            // pick or save can start from the buttons.
            QCoro::Task<> pause = pauseFor(m_setup.timers, kReadyPauseMs);
            co_await std::move(pause);
            if (gone()) co_return;
            m_done = false;
            showOverlay(false);
            if (serverFailure) {
                AppToast::error(this, *serverFailure + keptSuffix(m_rows.size(), " items already read"));
            } else if (newRows > 0) {
                AppToast::success(this, t(QStringLiteral("Found {count} items. Review them, then save."),
                                          {{QStringLiteral("count"), QString::number(newRows)}}));
            } else {
                AppToast::success(this, t(QStringLiteral("No new items on these pages")));
            }
        } else {
            m_done = false;
            showOverlay(false);
            if (serverFailure) {
                AppToast::error(this, *serverFailure);
            } else {
                AppToast::warning(this, t(QStringLiteral(
                                            "No priced items found. Retake the photo straight-on in good light. "
                                            "Handwriting works when the ink is dark and the page fills the frame.")));
            }
        }
    } catch (const std::exception& failure) {
        // A stale scan that fails must stay silent, as the overlay and the flags may by now belong
        // to a newer scan.
        if (!gone()) {
            m_done = false;
            showOverlay(false);
            AppToast::error(this, t(QStringLiteral("Scan failed: ")) + QString::fromUtf8(failure.what()) +
                                      (m_rows.isEmpty() ? QString() : keptSuffix(m_rows.size(), " items")));
        }
    }
    // The early exits skip this line: cancelScan() has already cleared the flags, and clearing
    // them again could unlock a page that a newer scan is using.
    if (!gone()) setBusy(false);
}

// Moving the generation on is what abandons the scan. The request itself is not stopped; its reply
// fails the check when it arrives. The flags are reset here by hand, and showOverlay() then does
// the refresh.
void MenuScanPage::cancelScan() {
    if (m_done) return;
    ++m_generation;
    m_busy = false;
    m_status.reset();
    showOverlay(false);
}

namespace {

// "Soda (price cannot be read), an unnamed row (no name)".
QString skippedRows(const QList<MenuScanSkip>& skipped) {
    QStringList named;
    for (const MenuScanSkip& skip : skipped) {
        const QString name = skip.name.isEmpty() ? QStringLiteral("an unnamed row") : skip.name;
        // The two-argument arg() fills both places in one pass, so a "%2" inside an item's name is
        // left as it is.
        named.append(QStringLiteral("%1 (%2)").arg(name, skip.reason));
    }
    return named.join(QStringLiteral(", "));
}

}  // namespace

void MenuScanPage::save() {
    if (m_busy) return;
    QList<MenuScanDraftRow> ticked;
    for (const MenuScanDraftRow& row : m_rows)
        if (row.selected) ticked.append(row);
    if (ticked.isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Tick at least one item")));
        return;
    }
    // Sending events and showing messages runs code outside this class, so self is checked before
    // the busy flag is touched at the end.
    const QPointer<MenuScanPage> self(this);
    setBusy(true, t(QStringLiteral("Saving items…")));
    try {
        // The plan is worked out from a copy of the products as they stood before the first write.
        // The reference into the state is not used once the writes begin.
        const std::vector<Product>& products = m_setup.products.state().products;
        const MenuScanSavePlan plan = planMenuScanSave(
            ticked, QList<Product>(products.begin(), products.end()),
            {.menuMode = menuMode(), .businessType = m_setup.profile.type(), .gstOnBills = m_setup.profile.gstOnBills()},
            [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); });
        // The state holder handles each event before the next is sent, so every new item's
        // opening stock is booked once.
        for (const MenuScanWrite& write : plan.writes) {
            if (write.isNew) m_setup.products.add(AddProduct{.product = write.product, .silent = true});
            else m_setup.products.add(UpdateProduct{write.product});
        }
        // The list is loaded again only when something was added; updates alone do not ask for it.
        if (plan.added > 0) m_setup.products.add(LoadProducts{true});
        // Rows that could not be saved do not hold the page open: with one row and no price the
        // message is "Saved · +0 · updated 0 · not saved: Chai (no price)", and the page still
        // closes.
        const QString saved = QStringLiteral("Saved · +%1 · updated %2").arg(plan.added).arg(plan.updated);
        if (plan.skipped.isEmpty()) {
            AppToast::success(this, saved);
        } else {
            AppToast::warning(this, saved + t(QStringLiteral(" · not saved: ")) + skippedRows(plan.skipped));
        }
        if (self) setBusy(false);
        m_setup.navigation.popIfPossible();
        return;
    } catch (const std::exception& failure) {
        // A failure falls through to the end without leaving the page, so the rows stay on screen.
        AppToast::error(this, t(QStringLiteral("Save failed: ")) + QString::fromUtf8(failure.what()));
    }
    if (self) setBusy(false);
}

}  // namespace morvane
