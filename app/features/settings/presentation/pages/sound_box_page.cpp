/*
 * Builds a page with one information card and an "About" button in its bar, and opens a dialog
 * with the longer notes on demand. The constructor lays everything out once inside the shared page
 * frame; after that the bar's button leads to showAbout. The class keeps no members, since the
 * widgets belong to their Qt parents and each dialog deletes itself once closed.
 */
#include "features/settings/presentation/pages/sound_box_page.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/icon_view.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kBodyWidth = 640;

}  // namespace

SoundBoxPage::SoundBoxPage(std::function<void()> leave, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("soundBoxPage"));
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("Smart Sound Box")), std::move(leave), 12);
    auto* about = new QToolButton(this);
    about->setObjectName(QStringLiteral("sound_box_about"));
    about->setToolTip(t(QStringLiteral("About")));
    about->setAutoRaise(true);
    about->setIconSize(QSize(24, 24));
    // The colour is read once here, whereas the phone icon in the panel is given a function to ask
    // for it.
    about->setIcon(appIcon(AppIconKind::infoMark, AppPalette::primary(), 24));
    about->setCursor(Qt::PointingHandCursor);
    connect(about, &QToolButton::clicked, this, &SoundBoxPage::showAbout);
    frame.bar->addTrailing(about);
    // The panel is created under the widget that owns the frame's column, because a layout places
    // children of its own widget and not of the page around it.
    QWidget* body = frame.column->parentWidget();

    auto* panel = new QFrame(body);
    panel->setObjectName(QStringLiteral("soundBoxPanel"));
    // The rule is bound to the object name set above, so the two must change together. Without the
    // selector the background and border would also reach the widgets inside the panel.
    panel->setStyleSheet(QStringLiteral("#soundBoxPanel { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                        " border-radius: 14px; }"));
    auto* item = new QHBoxLayout(panel);
    item->setContentsMargins(16, 14, 14, 14);
    item->setSpacing(14);
    item->addWidget(new IconView(AppIconKind::phone, [] { return AppPalette::primary(); }, 28, panel));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(t(QStringLiteral("Open on the shop phone")), panel);
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: #1F2937; border: none;"));
    auto* line = new QLabel(t(QStringLiteral("Sound Box listens on the Android phone at the counter.")), panel);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #4B5563; border: none;"));
    texts->addWidget(title);
    texts->addWidget(line);
    // Stretch 1 hands the texts all the width the icon leaves, which the wrapped line needs to
    // stay short.
    item->addLayout(texts, 1);
    frame.column->addWidget(centredColumn(panel, kBodyWidth));
    // Takes up the spare height, so the panel stays at the top instead of drifting down the page.
    frame.column->addStretch(1);
}

void SoundBoxPage::showAbout() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("soundBoxAbout"));
    // The dialog is a child of the page, so without this attribute every closed one would stay in
    // memory until the page itself went.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(t(QStringLiteral("About Sound Box")));
    dialog->setMaximumWidth(480);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #1F2937;"));
    column->addWidget(title);
    auto* text = new QLabel(
        t(QStringLiteral("Smart Sound Box uses Android Notification Access to identify payment notifications from the "
                       "payment apps you select and announce the amount aloud. Notification content is processed on "
                       "this device and is not uploaded to Morvane. This feature does not verify bank settlement. You "
                       "can disable it at any time in Morvane or Android settings.")),
        dialog);
    text->setObjectName(QStringLiteral("soundBoxAboutText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #374151;"));
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(dialog);
    // The role decides which signal a click sends: RejectRole emits `rejected`, the one connected
    // below. Another role would leave the button without effect unless the connection changed too.
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("soundBoxAboutClose"));
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    // Opens the dialog modal to its window and returns at once, so it must live on the heap.
    dialog->open();
}

}  // namespace morvane
