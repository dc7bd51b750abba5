/*
 * Lists the till's actions as rows with their keys and lets the user give a row a new key. The
 * optional m_capturing holds the whole state: empty when idle, else the action waiting for a key.
 * Tapping a row fills it, and a usable key, Cancel or Reset empties it. Keys arrive through a
 * KeyCapture that listens only while it is filled, and each change ends in redraw(), which draws
 * the rows from m_capturing and the stored keys. The page must hold the keyboard focus for this,
 * so its buttons take none.
 */
#include "features/settings/presentation/pages/pos_shortcut_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/key_capture.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

const QString kIdleInstruction =
    QStringLiteral("Tap a row, then press the key you want. The same key can be used on the bill and again on payment.");

QLabel* groupHeading(const QString& words, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: #1F2937; padding-top: 10px;"));
    return label;
}

}  // namespace

PosShortcutPage::PosShortcutPage(PosShortcutKeys& keys, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_keys(keys) {
    setObjectName(QStringLiteral("posShortcutPage"));
    // The page is the one focus the capture listens in.
    setFocusPolicy(Qt::StrongFocus);
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("Shortcut keys")), std::move(onBack), 6);
    auto* reset = new QPushButton(t(QStringLiteral("Reset")), this);
    reset->setObjectName(QStringLiteral("shortcut_reset"));
    reset->setProperty("buttonStyle", QStringLiteral("text"));
    // A click on a button that took focus would draw the keyboard away from the page; the same
    // goes for the rows and Cancel below.
    reset->setFocusPolicy(Qt::NoFocus);
    connect(reset, &QPushButton::clicked, this, [this] {
        m_keys.reset();
        // Reset also ends a capture in progress, so the next key press does not change the keys
        // just restored.
        m_capturing.reset();
        redraw();
    });
    frame.bar->addTrailing(reset);
    QWidget* body = frame.column->parentWidget();

    m_instruction = new QLabel(body);
    m_instruction->setObjectName(QStringLiteral("shortcut_instruction"));
    m_instruction->setWordWrap(true);
    m_instruction->setStyleSheet(QStringLiteral("color: #374151;"));
    frame.column->addWidget(m_instruction);

    // The loop index is the action's number and also its place in m_rows, which redraw() relies
    // on. The actions must therefore be numbered from 0 without gaps, with the payment ones from
    // `cash` onwards, or rows land under the wrong heading.
    for (int i = 0; i < kPosShortcutActionCount; ++i) {
        const auto action = static_cast<PosShortcutAction>(i);
        if (i == 0) frame.column->addWidget(groupHeading(t(QStringLiteral("Bill")), body));
        if (i == static_cast<int>(PosShortcutAction::cash)) frame.column->addWidget(groupHeading(t(QStringLiteral("Payment")), body));
        auto* row = new QPushButton(body);
        row->setObjectName(QStringLiteral("shortcut_") + posShortcutActionName(action));
        row->setCursor(Qt::PointingHandCursor);
        row->setFocusPolicy(Qt::NoFocus);
        row->setMinimumHeight(46);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(14, 0, 14, 0);
        auto* name = new QLabel(posShortcutActionTitle(action), row);
        name->setObjectName(QStringLiteral("shortcutLabel"));
        auto* key = new QLabel(row);
        key->setObjectName(QStringLiteral("shortcutKey"));
        // The labels cover the button, so mouse events are let through them and a click on the
        // text still counts as a click on the row.
        for (QLabel* l : {name, key}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        cells->addWidget(name, 1);
        cells->addWidget(key);
        connect(row, &QPushButton::clicked, this, [this, action] { startCapture(action); });
        frame.column->addWidget(row);
        m_rows.append(row);
    }
    m_cancel = new QPushButton(t(QStringLiteral("Cancel")), body);
    m_cancel->setObjectName(QStringLiteral("shortcut_cancel"));
    m_cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_capturing.reset();
        redraw();
    });
    frame.column->addWidget(m_cancel, 0, Qt::AlignLeft);
    frame.column->addStretch(1);

    // The first function switches listening on and off. It also guards capture(), which reads
    // m_capturing without checking that it is filled.
    new KeyCapture(this, [this] { return m_capturing.has_value(); }, [this](LogicalKey key) { capture(key); });
    // Fills in the instruction, the key labels and the row styles, and hides Cancel, as nothing is
    // being captured yet.
    redraw();
}

void PosShortcutPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus each time the page is shown, so keys reach it without a click first.
    setFocus();
}

// Tapping a second row during a capture simply moves the capture there; the first row keeps its
// old key.
void PosShortcutPage::startCapture(PosShortcutAction action) {
    m_capturing = action;
    setFocus();
    redraw();
}

void PosShortcutPage::capture(LogicalKey key) {
    // A modifier alone is no shortcut: the capture waits for the key it goes with.
    if (key.id == 0 || PosShortcutKeys::isModifier(key)) return;
    // Copied out first, because the reset on the next line empties the optional.
    const PosShortcutAction action = *m_capturing;
    m_capturing.reset();
    m_keys.assign(action, key);
    redraw();
}

// Safe to call at any time after the constructor has made the rows, as it changes only how things
// look.
void PosShortcutPage::redraw() {
    m_instruction->setText(m_capturing ? t(QStringLiteral("Press a key for ")) + posShortcutActionTitle(*m_capturing)
                                       : kIdleInstruction);
    const QString accent = AppPalette::primary().name();
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto action = static_cast<PosShortcutAction>(i);
        // An empty optional equals no action, so when idle no row is marked.
        const bool captured = m_capturing == action;
        m_rows[i]->findChild<QLabel*>(QStringLiteral("shortcutKey"))
            ->setText(captured ? t(QStringLiteral("Press a key")) : m_keys.labelFor(action));
        // The row being captured gets a 2px border in the theme's primary colour, the others a 1px
        // grey one. The rules name the row by its object name, so they apply to that button and
        // the labels in it.
        m_rows[i]->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: #FFFFFF; border: %2 solid %3; border-radius: 10px; }"
                           "QPushButton#%1 QLabel { color: #1F2937; font-size: 14px; }"
                           "QPushButton#%1 QLabel#shortcutKey { font-weight: 700; }")
                .arg(m_rows[i]->objectName(), captured ? QStringLiteral("2px") : QStringLiteral("1px"),
                     captured ? accent : QStringLiteral("#D1D5DB")));
    }
    // There is something to cancel only during a capture.
    m_cancel->setVisible(m_capturing.has_value());
}

}  // namespace morvane
