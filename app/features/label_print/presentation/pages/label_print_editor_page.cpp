/*
 * Lets a user design one label and print it. The constructor builds the bar, chips, canvas and
 * tools once; after that a change goes into the LabelEditorModel and redraw() brings the widgets
 * in line with it, so no widget keeps design state of its own here. Dialogs and sheets do not
 * block: their signals bring the answer later, with the page as receiver, so none arrives once the
 * page is gone. A print runs through print(), the copies sheet, save(), runPrint() and sendPrint()
 * in that order, and m_printing holds off a second one until the coroutine is done.
 */
#include "features/label_print/presentation/pages/label_print_editor_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/printer/label/label_images.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/widgets/action_sheet.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "features/label_print/data/label_print_store.h"
#include "features/label_print/domain/label_print_drawing.h"
#include "features/label_print/presentation/widgets/label_design_canvas.h"
#include "features/label_print/presentation/widgets/label_field_sheet.h"
#include "features/label_print/presentation/widgets/label_glyphs.h"
#include "features/label_print/presentation/widgets/label_picture_sheet.h"
#include "features/label_print/presentation/widgets/label_print_progress.h"
#include "features/label_print/presentation/widgets/label_print_sheet.h"
#include "features/label_print/presentation/widgets/label_qr_dialog.h"
#include "features/label_print/presentation/widgets/label_text_dialog.h"

namespace morvane {

namespace {

// Millimetres, compared exactly with the layout's size to find the chosen chip.
struct SizePreset {
    double w, h;
};
// Shown in this order. Label and object name are written without decimals, so {40, 30} becomes
// "40×30" and "label_size_40×30"; a size with a fraction would not show it.
constexpr SizePreset kPresets[] = {{50, 25}, {50, 30}, {50, 40}, {40, 30}};
constexpr int kCanvasMaxWidth = 960;

// Only builds the button; the caller connects it and places it in the bar. The name is read as
// Latin-1.
QToolButton* barAction(char16_t glyph, const QString& tip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(labelGlyphIcon(glyph, AppFixedColors::color(AppFixedColors::kText), 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setMinimumSize(40, 40);
    return button;
}

}  // namespace

// A given label wins over a product, and with neither the label is blank. m_setup is declared
// before m_model and so is filled first; the model must read m_setup, because the parameter has
// been moved from by then.
LabelPrintEditorPage::LabelPrintEditorPage(Setup setup, QWidget* parent)
    : QWidget(parent),
      m_setup(std::move(setup)),
      m_model(m_setup.label     ? *m_setup.label
              : m_setup.product ? LabelPrintTemplate::fromProduct(*m_setup.product, m_setup.clock)
                                : LabelPrintTemplate::blank(m_setup.clock),
              m_setup.clock) {
    setObjectName(QStringLiteral("label_editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new ChoicePageBar(m_model.current().name, [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    // The bar's title renames the label when tapped.
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == m_model.current().name) m_title = label;
    // The title is found by its text, so m_title stays null if no label in the bar carries the
    // name. redraw() checks for that too.
    if (m_title) {
        m_title->setObjectName(QStringLiteral("label_editor_title"));
        m_title->setCursor(Qt::PointingHandCursor);
        m_title->installEventFilter(this);
    }
    m_barProperties = barAction(0xe429, t(QStringLiteral("Properties")), "label_editor_properties", bar);
    m_barDelete = barAction(0xe92e, t(QStringLiteral("Delete")), "label_editor_delete", bar);
    m_barPrint = barAction(0xe8ad, t(QStringLiteral("Print")), "label_editor_print", bar);
    connect(m_barProperties, &QToolButton::clicked, this, [this] { editSelected(); });
    connect(m_barDelete, &QToolButton::clicked, this, [this] { apply([](LabelEditorModel& m) { m.deleteSelected(); }); });
    connect(m_barPrint, &QToolButton::clicked, this, [this] { print(); });
    bar->addTrailing(m_barProperties);
    bar->addTrailing(m_barDelete);
    bar->addTrailing(m_barPrint);
    column->addWidget(bar);

    // Adds its row to the page's own layout, so it has to run after the bar is placed and before
    // the canvas to land between them.
    buildChips(this);

    // The canvas carries out its changes itself. It calls onBeforeChange first, so that the model
    // remembers the state to undo to, and then hands in the new layout. Selecting or moving an
    // element brings no new picture, hence redraw(false).
    m_canvas = new LabelDesignCanvas(
        {.onSelect =
             [this](std::optional<QString> id) {
                 m_model.select(std::move(id));
                 redraw(false);
             },
         .onLayoutChanged =
             [this](const LabelLayout& layout) {
                 m_model.setLayout(layout);
                 redraw(false);
             },
         .onEdit = [this](const LabelField& field) { editSelected(field); },
         .onBeforeChange = [this] { m_model.remember(); }},
        this);
    // On a wide window the label keeps a size the eye takes in at once.
    m_canvas->setMaximumWidth(kCanvasMaxWidth);
    auto* canvasArea = new QHBoxLayout;
    canvasArea->setContentsMargins(16, 8, 16, 8);
    canvasArea->addWidget(m_canvas);
    column->addLayout(canvasArea, 1);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("label_editor_warning"));
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kError).name()));
    column->addWidget(m_warning);
    column->addWidget(buildTools(this));
    // Must stay last: redraw() uses the canvas, the warning, the lock tool and the bar buttons
    // without checking for null. It also decodes the pictures for the first time.
    redraw(true);
}

// The body runs while m_setup and m_model still exist. An exception leaving a destructor would end
// the program, so save() has to catch what the store throws.
LabelPrintEditorPage::~LabelPrintEditorPage() {
    save();
}

// Each chip is kept with a question about the model. A tap changes the model, and redraw() then
// asks every chip again, so the chosen size and paper also follow undo and redo.
void LabelPrintEditorPage::buildChips(QWidget* parent) {
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    const auto chip = [this, strip, row](const QString& label, const QString& name, std::function<bool()> selected,
                                         std::function<void()> choose) {
        // The question is asked once for the first state and only then moved into m_chips; the
        // other way round it would be empty here.
        auto* c = new AppSelectChip(label, selected(), std::move(choose), std::nullopt, strip);
        c->setObjectName(name);
        row->addWidget(c);
        m_chips.emplace_back(c, std::move(selected));
    };
    for (const SizePreset& preset : kPresets) {
        const QString label = fixedNumberText(preset.w, 0) + QStringLiteral("×") + fixedNumberText(preset.h, 0);
        // The preset is captured by value, as the loop variable is gone when the chip is tapped. A
        // label whose size is no preset leaves all size chips unselected.
        chip(label, QStringLiteral("label_size_") + label, [this, preset] {
            const LabelLayout& layout = m_model.current().layout;
            return layout.widthMm == preset.w && layout.heightMm == preset.h;
        }, [this, preset] { apply([preset](LabelEditorModel& m) { m.resize(preset.w, preset.h); }); });
    }
    chip(t(QStringLiteral("Gap")), QStringLiteral("label_paper_gap"), [this] { return m_model.current().gapPaper; },
         [this] { apply([](LabelEditorModel& m) { m.setGapPaper(true); }); });
    chip(t(QStringLiteral("Continuous")), QStringLiteral("label_paper_continuous"),
         [this] { return !m_model.current().gapPaper; },
         [this] { apply([](LabelEditorModel& m) { m.setGapPaper(false); }); });
    row->addStretch();
    // Chips that do not fit the window's width scroll sideways. The height is fixed and the
    // vertical bar off, so the strip stays one row.
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(46);
    scroll->setWidget(strip);
    // The cast relies on the constructor having set a QVBoxLayout on the page.
    static_cast<QVBoxLayout*>(layout())->addWidget(scroll);
}

// The parent must already have a QGridLayout, since the cast is unchecked. The button's enabled
// question is stored in m_tools and first asked by redraw(), not here.
void LabelPrintEditorPage::addTool(QWidget* parent, int row, int column, char16_t glyph, const QString& label,
                                   const char* name, std::function<bool()> enabled, std::function<void()> action) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(labelGlyphIcon(glyph, AppFixedColors::color(AppFixedColors::kText), 20));
    button->setIconSize(QSize(20, 20));
    button->setText(label);
    button->setToolTip(label);
    button->setAutoRaise(true);
    QFont small = button->font();
    small.setPixelSize(10);
    button->setFont(small);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(48);
    connect(button, &QToolButton::clicked, this, std::move(action));
    static_cast<QGridLayout*>(parent->layout())->addWidget(button, row, column);
    m_tools.push_back({button, std::move(enabled)});
}

QWidget* LabelPrintEditorPage::buildTools(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("label_tools"));
    // Makes a plain QWidget paint the background and border of its style sheet. The sheet names
    // the strip by id, so the buttons inside do not take the border on.
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#label_tools { background: white; border-top: 1px solid %1; }")
                             .arg(AppFixedColors::color(AppFixedColors::kBorder).name()));
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setSpacing(2);
    const auto always = [] { return true; };
    const auto selected = [this] { return m_model.selected() != nullptr; };
    const auto text = [this] { return m_model.textSelected(); };
    // Turns a change of the model into a click action that goes through apply(). The change is
    // captured by value, because the action outlives this function.
    const auto edit = [this](std::function<void(LabelEditorModel&)> change) {
        return [this, change] { apply(change); };
    };
    // Undo and redo can bring a picture back into the design or take one out, so both decode the
    // pictures again.
    addTool(strip, 0, 0, 0xe166, t(QStringLiteral("Undo")), "label_tool_undo", [this] { return m_model.canUndo(); },
            [this] {
                m_model.undo();
                redraw(true);
            });
    addTool(strip, 0, 1, 0xe15a, t(QStringLiteral("Redo")), "label_tool_redo", [this] { return m_model.canRedo(); },
            [this] {
                m_model.redo();
                redraw(true);
            });
    addTool(strip, 0, 2, 0xe262, t(QStringLiteral("Text")), "label_tool_text", always,
            [this] { addElement(LabelFieldKind::text); });
    addTool(strip, 0, 3, 0xe8f3, t(QStringLiteral("Barcode")), "label_tool_barcode", always,
            [this] { addElement(LabelFieldKind::barcode); });
    addTool(strip, 0, 4, 0xef6b, t(QStringLiteral("QR")), "label_tool_qr", always,
            [this] { addElement(LabelFieldKind::qr); });
    addTool(strip, 0, 5, 0xf108, t(QStringLiteral("Line")), "label_tool_line", always,
            [this] { addElement(LabelFieldKind::line); });
    addTool(strip, 0, 6, 0xe3c6, t(QStringLiteral("Box")), "label_tool_box", always,
            [this] { addElement(LabelFieldKind::rect); });
    addTool(strip, 0, 7, 0xe3f4, t(QStringLiteral("Image")), "label_tool_image", always, [this] { addPicture(); });
    addTool(strip, 0, 8, 0xe14d, t(QStringLiteral("Copy")), "label_tool_copy", selected,
            edit([](LabelEditorModel& m) { m.copySelected(); }));
    addTool(strip, 0, 9, 0xe898, t(QStringLiteral("Lock")), "label_tool_lock", selected,
            edit([](LabelEditorModel& m) { m.lockSelected(); }));
    // Has to follow the Lock tool directly: back() is that button only until the next addTool().
    m_lockTool = m_tools.back().button;
    addTool(strip, 1, 0, 0xe41a, t(QStringLiteral("Rotate")), "label_tool_rotate", selected,
            edit([](LabelEditorModel& m) { m.rotateSelected(); }));
    addTool(strip, 1, 1, 0xe234, t(QStringLiteral("Align")), "label_tool_align", selected, [this] { alignSelected(); });
    addTool(strip, 1, 2, 0xe238, t(QStringLiteral("Bold")), "label_tool_bold", text,
            edit([](LabelEditorModel& m) { m.boldSelected(); }));
    addTool(strip, 1, 3, 0xe15b, t(QStringLiteral("Smaller")), "label_tool_smaller", text,
            edit([](LabelEditorModel& m) { m.fontSelected(-0.4); }));
    addTool(strip, 1, 4, 0xe145, t(QStringLiteral("Larger")), "label_tool_larger", text,
            edit([](LabelEditorModel& m) { m.fontSelected(0.4); }));
    // A nudge moves by 0.5. x grows to the right and y downwards, so Left and Up pass the negative
    // step.
    addTool(strip, 1, 5, 0xe5c4, t(QStringLiteral("Left")), "label_tool_left", selected,
            edit([](LabelEditorModel& m) { m.nudgeSelected(-0.5, 0); }));
    addTool(strip, 1, 6, 0xe5c8, t(QStringLiteral("Right")), "label_tool_right", selected,
            edit([](LabelEditorModel& m) { m.nudgeSelected(0.5, 0); }));
    addTool(strip, 1, 7, 0xe5d8, t(QStringLiteral("Up")), "label_tool_up", selected,
            edit([](LabelEditorModel& m) { m.nudgeSelected(0, -0.5); }));
    addTool(strip, 1, 8, 0xe5db, t(QStringLiteral("Down")), "label_tool_down", selected,
            edit([](LabelEditorModel& m) { m.nudgeSelected(0, 0.5); }));
    // The only tool that depends on m_printing. The others stay usable during a print, which is
    // why sendPrint() works on its own copy of the label.
    addTool(strip, 1, 9, 0xe8ad, t(QStringLiteral("Print")), "label_tool_print", [this] { return !m_printing; },
            [this] { print(); });
    // Equal stretch keeps the ten columns the same width whatever their labels say.
    for (int c = 0; c < 10; ++c) grid->setColumnStretch(c, 1);
    return strip;
}

// Pass false only when the layout's pictures cannot have changed, for example after a selection or
// a rename; otherwise the canvas draws with the set decoded earlier.
void LabelPrintEditorPage::redraw(bool reloadPictures) {
    if (reloadPictures) m_pictures = LabelImages::decode(m_model.current().layout);
    const LabelPrintTemplate& label = m_model.current();
    m_canvas->setDesign(label.layout, label.previewProduct(), m_model.selectedId(), m_pictures);
    if (m_title) m_title->setText(label.name);
    for (auto& [chip, selected] : m_chips) chip->setSelected(selected());
    for (const Tool& tool : m_tools) tool.button->setEnabled(tool.enabled());
    const LabelField* field = m_model.selected();
    // One glyph stands for a locked element, the other for an unlocked one or no selection.
    m_lockTool->setIcon(labelGlyphIcon(field && field->locked ? 0xe897 : 0xe898,
                                  AppFixedColors::color(AppFixedColors::kText), 20));
    m_barProperties->setEnabled(field != nullptr);
    // Asks for the id, not the element. After an undo the id can still be selected while no
    // element carries it; Properties is then off and Delete stays on.
    m_barDelete->setEnabled(m_model.selectedId().has_value());
    m_barPrint->setEnabled(!m_printing);
    // A code that does not fit its room is left off the label: say so before it is printed.
    const Product product = label.previewProduct();
    // Each message is kept once, so two barcodes that are both too long give one line. With no
    // message the warning row is hidden and takes no room.
    QStringList tooBig;
    for (const LabelField& f : label.layout.fields)
        if (const std::optional<QString> said = LabelCanvasPainter::codeTooBig(f, product); said && !tooBig.contains(*said))
            tooBig << *said;
    m_warning->setText(tooBig.join(u'\n'));
    m_warning->setVisible(!tooBig.isEmpty());
}

// The edit is opaque here and may add or remove a picture, so the pictures are always decoded
// again.
void LabelPrintEditorPage::apply(const std::function<void(LabelEditorModel&)>& edit) {
    edit(m_model);
    redraw(true);
}

// A failed save is only logged, and the label stays in the model, so a later save can still write
// it.
void LabelPrintEditorPage::save() {
    try {
        m_setup.store.upsert(m_model.current());
    } catch (const std::exception& error) {
        qWarning("The label %s could not be saved: %s", qPrintable(m_model.current().id), error.what());
    }
}

// Returning true ends the event here, so the title label does not handle the release as well.
bool LabelPrintEditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease) {
        rename();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Line and box are added at once with empty content. Text, barcode and QR ask first and add the
// element when their dialog answers, after this call has returned.
void LabelPrintEditorPage::addElement(LabelFieldKind kind) {
    const QPointer<LabelPrintEditorPage> self(this);
    // Holds a guarded pointer and copies of the kind and content, so it stays usable after this
    // function ends.
    const auto add = [self, kind](const QString& content) {
        if (self) self->apply([kind, content](LabelEditorModel& m) { m.addElement(kind, content); });
    };
    if (kind == LabelFieldKind::qr) {
        // Without a product, or with a price of 0, the amount starts empty; a price of 45 starts
        // it as "45.00". The shop lookup may be unset, which leaves the payee fields empty.
        const double price = m_setup.product ? m_setup.product->price : 0;
        const std::optional<Shop> shop = m_setup.shop ? m_setup.shop() : std::nullopt;
        auto* dialog = new LabelQrDialog(window(), price > 0 ? fixedNumberText(price, 2) : QString(),
                                         shop ? shop->upiId : QString(), shop ? shop->name : QString());
        connect(dialog, &LabelQrDialog::finished, this, [add](const std::optional<QString>& content) {
            // A dismissed dialog and an empty content both add nothing.
            if (content && !content->isEmpty()) add(*content);
        });
        return;
    }
    if (kind == LabelFieldKind::text || kind == LabelFieldKind::barcode) {
        const bool text = kind == LabelFieldKind::text;
        // A text starts with the word "Text" filled in, a barcode with nothing.
        auto* dialog = new LabelTextDialog(window(), t(text ? QStringLiteral("Text") : QStringLiteral("Barcode")),
                                           text ? t(QStringLiteral("Text")) : QString());
        connect(dialog, &LabelTextDialog::finished, this, [add](const std::optional<QString>& content) {
            // Unlike the QR case, an empty answer is passed on to the model; only a dismissed
            // dialog adds nothing.
            if (content) add(*content);
        });
        return;
    }
    add(QString());
}

// The sheet answers with one string: empty for no choice, "icon:" and more for a built-in picture
// that goes to the model as it is, "camera" for the camera, and anything else for the gallery.
void LabelPrintEditorPage::addPicture() {
    auto* sheet = new LabelPictureSheet(window());
    connect(sheet, &LabelPictureSheet::chosen, this, [this](const QString& choice) {
        if (choice.isEmpty()) return;
        if (choice.startsWith(QLatin1String("icon:"))) {
            apply([choice](LabelEditorModel& m) { m.addPicture(choice); });
            return;
        }
        if (!m_setup.pickPicture) return;
        // The page may be destroyed while the picker is open, so self is checked before any member
        // is used again. No path or an empty one means nothing was picked.
        const QPointer<LabelPrintEditorPage> self(this);
        const std::optional<QString> path =
            m_setup.pickPicture(choice == QLatin1String("camera") ? ImageSource::camera : ImageSource::gallery, this);
        if (!self || !path || path->isEmpty()) return;
        apply([path](LabelEditorModel& m) { m.addPicture(*path); });
    });
}

// A field handed in by the canvas goes before the selection. Either way the sheet gets a copy,
// because the model's pointer may not outlast the next edit.
void LabelPrintEditorPage::editSelected(std::optional<LabelField> given) {
    const LabelField* selected = m_model.selected();
    const std::optional<LabelField> field = given ? given : selected ? std::optional(*selected) : std::nullopt;
    if (!field) return;
    const auto shop = [this]() -> LabelFieldSheet::ShopPayee {
        const std::optional<Shop> s = m_setup.shop ? m_setup.shop() : std::nullopt;
        return s ? LabelFieldSheet::ShopPayee{s->upiId, s->name} : LabelFieldSheet::ShopPayee{};
    };
    auto* sheet = new LabelFieldSheet(window(), *field, shop);
    connect(sheet, &LabelFieldSheet::finished, this, [this](const std::optional<LabelField>& changed) {
        if (changed) apply([changed](LabelEditorModel& m) { m.changeSelected(*changed); });
    });
}

// The sheet reports only the key of the chosen action, so the table ties each key to its edge, and
// the keys must differ from one another.
void LabelPrintEditorPage::alignSelected() {
    const std::vector<std::pair<LabelAlignEdge, ActionSheet::Action>> edges{
        {LabelAlignEdge::left, {"left", AppIconKind::arrowBack, t(QStringLiteral("Align left")), "label_align_left"}},
        {LabelAlignEdge::horizontalCenter,
         {"hcenter", AppIconKind::tune, t(QStringLiteral("Center horizontally")), "label_align_hcenter"}},
        {LabelAlignEdge::right, {"right", AppIconKind::arrowForward, t(QStringLiteral("Align right")), "label_align_right"}},
        {LabelAlignEdge::top, {"top", AppIconKind::chevronDown, t(QStringLiteral("Align top")), "label_align_top"}},
        {LabelAlignEdge::verticalCenter,
         {"vcenter", AppIconKind::tune, t(QStringLiteral("Center vertically")), "label_align_vcenter"}},
        {LabelAlignEdge::bottom, {"bottom", AppIconKind::chevronDown, t(QStringLiteral("Align bottom")), "label_align_bottom"}},
    };
    std::vector<ActionSheet::Action> actions;
    for (const auto& [edge, action] : edges) actions.push_back(action);
    auto* sheet = new ActionSheet(window(), QString(), actions);
    // The table is captured by value, as the local one is gone when the sheet answers. The
    // selection is checked again because it may have been lost meanwhile.
    connect(sheet, &ActionSheet::chosen, this, [this, edges](const QString& key) {
        if (!m_model.selected()) return;
        for (const auto& [edge, action] : edges)
            if (action.key == key) apply([edge](LabelEditorModel& m) { m.alignSelected(edge); });
    });
}

void LabelPrintEditorPage::rename() {
    auto* dialog = new LabelTextDialog(window(), t(QStringLiteral("Name")), m_model.current().name, t(QStringLiteral("Save")));
    connect(dialog, &LabelTextDialog::finished, this, [this](const std::optional<QString>& name) {
        // The model refuses a blank name by returning false, and then nothing is redrawn or saved.
        if (!name || !m_model.rename(*name)) return;
        redraw(false);
        save();
    });
}

void LabelPrintEditorPage::print() {
    if (m_printing) return;
    auto* sheet = new LabelPrintSheet(window(), m_model.current().copies);
    connect(sheet, &LabelPrintSheet::finished, this, [this](int copies) {
        // Fewer than one copy means the sheet was left without printing. Otherwise the count is
        // stored in the label, so the next sheet starts from it, and saved before the printer is
        // involved.
        if (copies < 1) return;
        m_model.setCopies(copies);
        save();
        runPrint(copies);
    });
}

// The flag is set before the redraw, which reads it to switch both print buttons off. The timer
// has the page as its context, so it does not fire if the page goes first.
void LabelPrintEditorPage::runPrint(int copies) {
    m_printing = true;
    redraw(false);
    m_progress = new LabelPrintProgress(window(), copies);
    // One turn of the event loop, so the dialog is up before the printer is asked.
    QTimer::singleShot(0, this, [this, copies] { sendPrint(copies); });
}

// The page and the dialog can both disappear while the printer is awaited. After the co_await no
// member may be touched until self has been checked.
QCoro::Task<> LabelPrintEditorPage::sendPrint(int copies) {
    const QPointer<LabelPrintEditorPage> self(this);
    const QPointer<LabelPrintProgress> progress(m_progress);
    // Stands as the result when no print function was set up, so that case ends in the same error
    // toast as a failed print.
    PrintJobResult result = PrintJobResult::failure(QStringLiteral("Counter printer not ready"), std::nullopt);
    if (m_setup.print) {
        // A copy, so that edits made while the printer works do not reach the label being sent.
        const LabelPrintTemplate label = m_model.current();
        LabelDrawing drawing = labelDrawingOf(label, QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()));
        // Holds only the guarded dialog pointer, so a report that comes after the dialog has gone
        // does nothing.
        std::function<void(int, int)> onProgress = [progress](int copy, int total) {
            if (progress) progress->setCopy(copy, total);
        };
        // Copied into the coroutine's frame. If the page goes during the wait, its m_setup.print
        // goes too, and a coroutine lambda still needs its captures.
        PrintLabel print = m_setup.print;
        result = co_await print(copies, label.gapPaper, std::move(drawing), std::move(onProgress));
    }
    // Closed before the page is checked, because the dialog belongs to the window and may outlive
    // the page.
    if (progress) progress->close();
    if (!self) co_return;
    m_progress.clear();
    // Cleared before the redraw, which then switches the print buttons on again.
    m_printing = false;
    redraw(false);
    // A failure shows the message of the result; every other status counts as sent and shows the
    // fixed text.
    if (result.status == PrintJobStatus::failed)
        AppToast::error(this, result.message);
    else
        AppToast::success(this, t(QStringLiteral("Print data sent")));
}

}  // namespace morvane
