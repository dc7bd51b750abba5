/*
 * Builds the dark side bar, from the brand and shop name down to the tabs, a scrolling module list
 * and the fullscreen button. Clicks go out through the callbacks and the menu in m_setup and mark
 * nothing themselves; follow brings in the new place, and refreshSelection then lights the
 * matching entries. The shop's state signal refreshes the header, and a change of the business
 * profile rebuilds the module list, which is marked again from the stored location and tab. The
 * destructor takes the profile listener away.
 */
#include "features/home/presentation/widgets/web_pos_nav.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/window/desktop_fullscreen_button.h"
#include "features/home/presentation/widgets/desktop_shell_rules.h"
#include "features/home/presentation/widgets/home_tabs.h"
#include "features/home/presentation/widgets/hotline_block.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {
namespace {

const QString kLogo = QStringLiteral(":/assets/branding/morvane_splash_android12.svg");
const QColor kNavBackground(0x0F, 0x17, 0x2A);
const QColor kSelectedBackground(0x33, 0x41, 0x55);
const QColor kUnselected(0x94, 0xA3, 0xB8);
// Names of the dynamic properties by which an entry carries its state and its route;
// refreshSelection reads the route back to find the entry to light.
constexpr const char* kSelected = "selected";
constexpr const char* kRoute = "route";

// One entry: the icon and the label over a rounded area; white and bold on a lighter slate when
// selected, grey-blue otherwise.
class NavEntry final : public QAbstractButton {
public:
    NavEntry(const QString& icon, const QString& label, double iconSize, double labelSize, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_iconSize(iconSize), m_labelSize(labelSize) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the entry when the pointer enters or leaves, which the underMouse test
        // in paintEvent relies on.
        setAttribute(Qt::WA_Hover, true);
        setProperty(kSelected, false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // An icon size of 28 gives a height of 44; sizeHint has to use the same sum.
        setFixedHeight(int(iconSize) + 16);
    }

    void setSelected(bool selected) {
        setProperty(kSelected, selected);
        // Changing a dynamic property does not repaint by itself.
        update();
    }

    QSize sizeHint() const override { return {200, int(m_iconSize) + 16}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool selected = property(kSelected).toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0, 1, 0, -1);
        if (selected || underMouse()) {
            painter.setPen(Qt::NoPen);
            // The hover wash is white at 18 of 255, about 7 %; a selected entry keeps its solid
            // colour under the pointer.
            painter.setBrush(selected ? kSelectedBackground : QColor(255, 255, 255, 18));
            painter.drawRoundedRect(area, 12, 12);
        }
        const QColor ink = selected ? QColor(Qt::white) : kUnselected;
        QFont iconFont = font();
        // The icon is text, drawn smaller than its box: a size of 28 gives a 20 px font.
        iconFont.setPixelSize(int(m_iconSize * 0.72));
        painter.setFont(iconFont);
        painter.setPen(ink);
        const QRectF iconBox(12, (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
        painter.drawText(iconBox, Qt::AlignCenter, m_icon);

        QFont labelFont = font();
        labelFont.setPixelSize(int(m_labelSize));
        labelFont.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
        painter.setFont(labelFont);
        // Starts 12 px after the icon and ends 12 px before the edge. With a width of 212 and an
        // icon of 28, the icon ends at 40, so the label runs from 52 for 212 - 40 - 24 = 148 px.
        const QRectF labelBox(iconBox.right() + 12, 0, width() - iconBox.right() - 24, height());
        painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(labelBox.width())));
    }

private:
    QString m_icon;
    double m_iconSize;
    double m_labelSize;
};

// The block belongs to `parent`; the caller still has to put it into a layout.
QWidget* brandBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("navBrand"));
    block->setAttribute(Qt::WA_StyledBackground, true);
    block->setStyleSheet(QStringLiteral("#navBrand { background: #FFFFFF; border-radius: 14px; }"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(10, 8, 10, 8);
    auto* logo = new QLabel(block);
    logo->setPixmap(QIcon(kLogo).pixmap(52, 52));
    // QIcon may give a pixmap smaller than asked for, so the fixed size keeps the word beside it
    // in place.
    logo->setFixedSize(52, 52);
    row->addWidget(logo);
    auto* word = new QLabel(QStringLiteral("MORVANE"), block);
    word->setStyleSheet(QStringLiteral("color: #0F172A; font-size: 20px; font-weight: 800; letter-spacing: 2px;"));
    row->addWidget(word, 1);
    return block;
}

}  // namespace

// From here on the code reads m_setup, since `setup` has been moved from. The labels and columns
// must exist before the two calls at the end, which fill them.
WebPosNav::WebPosNav(WebPosNavSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("webPosNav"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#webPosNav { background: %1; }").arg(kNavBackground.name()));
    setFixedWidth(int(m_setup.width));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 10);
    column->setSpacing(10);
    column->addWidget(brandBlock(this));
    column->addWidget(new HotlineBlock(m_setup.openUrl, this));

    auto* welcome = new QLabel(t(QStringLiteral("Welcome back")), this);
    welcome->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 12px;"));
    column->addWidget(welcome);
    m_shopName = new QLabel(this);
    m_shopName->setObjectName(QStringLiteral("navShopName"));
    // A shop's name is free text; as plain text, a name such as "<b>A</b>" shows as typed.
    m_shopName->setTextFormat(Qt::PlainText);
    m_shopName->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 17px; font-weight: 800;"));
    column->addWidget(m_shopName);

    auto* newBill = new QPushButton(QStringLiteral("🧾  ") + t(QStringLiteral("New bill")), this);
    newBill->setObjectName(QStringLiteral("nav_new_bill"));
    newBill->setMinimumHeight(48);
    newBill->setCursor(Qt::PointingHandCursor);
    newBill->setStyleSheet(QStringLiteral("#nav_new_bill { background: %1; color: #FFFFFF; border: none;"
                                          " border-radius: 12px; font-size: 16px; font-weight: 800; }"
                                          "#nav_new_bill:hover { background: %2; }")
                               .arg(AppPalette::primary().name(), AppPalette::primaryDark().name()));
    connect(newBill, &QPushButton::clicked, this, [this] {
        if (m_setup.onNewBill) m_setup.onNewBill();
    });
    column->addWidget(newBill);

    m_tabs = new QVBoxLayout;
    m_tabs->setSpacing(2);
    // The four tabs: More is the side navigation's module list itself.
    for (const HomeTabEntry& tab : homeTabEntries()) {
        if (tab.index == kHomeTabMore) continue;
        QAbstractButton* button = entry(tab.selectedIcon, tab.key, t(tab.label), this);
        // The index is kept on the button because its place in m_tabs can differ from it once More
        // is left out.
        button->setProperty("tabIndex", tab.index);
        connect(button, &QAbstractButton::clicked, this, [this, index = tab.index] {
            if (m_setup.onTab) m_setup.onTab(index);
        });
        // Only entries may go into m_tabs: refreshSelection takes each of its items for a
        // NavEntry, so a spacer or another widget here would break it.
        m_tabs->addWidget(button);
    }
    column->addLayout(m_tabs);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #1E293B;"));
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("navModules"));
    // Lets the body grow to the height of the viewport, which gives the stretch in a short module
    // list room to push Settings to the bottom.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "#navModules, #navModulesBody { background: transparent; }"
        "#navModules QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "#navModules QScrollBar::handle:vertical { background: #334155; border-radius: 3px; min-height: 32px; }"
        "#navModules QScrollBar::add-line:vertical, #navModules QScrollBar::sub-line:vertical { height: 0; }"
        "#navModules QScrollBar::add-page:vertical, #navModules QScrollBar::sub-page:vertical { background: none; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("navModulesBody"));
    m_moduleColumn = new QVBoxLayout(body);
    m_moduleColumn->setContentsMargins(0, 0, 0, 0);
    m_moduleColumn->setSpacing(2);
    scroll->setWidget(body);
    // Alone in having a stretch, the scroll area takes the spare height, and the fullscreen button
    // stays at the bottom.
    column->addWidget(scroll, 1);

    auto* fullscreen = new DesktopFullscreenButton(m_setup.fullscreen, /*onDark=*/true, this);
    column->addWidget(fullscreen, 0, Qt::AlignLeft);

    // The profile can change which modules are offered, so the whole list is made anew.
    m_profileListener = m_setup.menu.profile.listenable.addListener([this] { rebuildModules(); });
    connect(&m_setup.shop, &ShopBloc::stateChanged, this, &WebPosNav::refreshShop);
    refreshShop();
    rebuildModules();
}

WebPosNav::~WebPosNav() {
    // The listener captures `this` and must not outlive the bar. The connection to the shop needs
    // no such step, as Qt cuts it when either object goes.
    m_setup.menu.profile.listenable.removeListener(m_profileListener);
}

// The key becomes the object name, by which the button can be found; `parent` owns the button.
QAbstractButton* WebPosNav::entry(const QString& icon, const QString& key, const QString& label, QWidget* parent) {
    auto* button = new NavEntry(icon, label, m_setup.iconSize, m_setup.labelSize, parent);
    button->setObjectName(key);
    return button;
}

void WebPosNav::follow(const QString& location, int selectedTab) {
    // Both are kept, not just applied, because rebuildModules needs them later to mark its new
    // buttons.
    m_location = location;
    m_selectedTab = selectedTab;
    refreshSelection();
}

QString WebPosNav::shopName() const {
    // This is the name as cut to the bar's width; the tooltip holds it whole.
    return m_shopName->text();
}

// Only a change of the state's kind, or of the loaded shop's name, reaches the header.
void WebPosNav::refreshShop() {
    const ShopState& state = m_setup.shop.state();
    const auto* loaded = std::get_if<ShopLoaded>(&state);
    const QString name =
        loaded && !loaded->shop.name.trimmed().isEmpty() ? loaded->shop.name : t(QStringLiteral("Your Shop"));
    if (m_shopKind == int(state.index()) && m_shopName->text() == name) return;
    m_shopKind = int(state.index());
    // The 28 is the column's left and right margin of 14 each: a bar of 240 px leaves 212 for the
    // name.
    m_shopName->setText(m_shopName->fontMetrics().elidedText(name, Qt::ElideRight, int(m_setup.width) - 28));
    m_shopName->setToolTip(name);
}

void WebPosNav::rebuildModules() {
    if (m_modules) {
        // Hidden at once, so that the old list takes no room beside the new one until the event
        // loop deletes it. Deleting later also spares a button whose click may still be running.
        m_modules->hide();
        m_modules->deleteLater();
    }
    // Must be set before `add` is used, which takes m_modules as the parent of the buttons.
    m_modules = new QWidget(m_moduleColumn->parentWidget());
    m_modules->setObjectName(QStringLiteral("navModuleList"));
    auto* list = new QVBoxLayout(m_modules);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    const QList<MoreItem> items = m_setup.menu.offered();
    std::optional<MoreItem> settings;
    const auto add = [this](QVBoxLayout* into, const MoreItem& item, const QString& key) {
        QAbstractButton* button = entry(item.icon, key, t(item.label), m_modules);
        button->setProperty(kRoute, item.route);
        connect(button, &QAbstractButton::clicked, this,
                [this, button, item] { m_setup.menu.open(button, item); });
        into->addWidget(button);
    };
    for (const MoreItem& item : items) {
        // Compared before translation, so it works in any language. The first Settings is held
        // back to go below the stretch; a further one is dropped.
        if (item.label == QStringLiteral("Settings")) {
            if (!settings) settings = item;
            continue;
        }
        add(list, item, item.viewKey());
    }
    // In a short list this pushes Settings to the bottom; in one taller than the viewport it
    // shrinks to nothing and Settings scrolls with the rest.
    list->addStretch(1);
    if (settings) {
        add(list, *settings, QStringLiteral("more_settings"));
    } else {
        list->addSpacing(8);
    }
    m_moduleColumn->addWidget(m_modules);
    m_modules->show();
    // New entries start unselected, so the mark has to be set again.
    refreshSelection();
}

void WebPosNav::refreshSelection() {
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* button = static_cast<NavEntry*>(m_tabs->itemAt(i)->widget());
        button->setSelected(button->property("tabIndex").toInt() == m_selectedTab);
    }
    if (!m_modules) return;
    QStringList routes;
    // The match runs over all() and not just the offered items. If the best route belongs to a
    // module that has no button here, no module entry is lit.
    for (const MoreItem& item : m_setup.menu.all()) routes << item.route;
    const std::optional<QString> best = DesktopShellRules::bestNavRoute(m_location, routes);
    // NavEntry has no Q_OBJECT of its own, so this search matches by QAbstractButton and casts
    // what it finds: no other kind of button may be put into the module list.
    for (NavEntry* button : m_modules->findChildren<NavEntry*>()) {
        // Each entry is set either way, so the former mark goes out, and without a best route all
        // of them do.
        button->setSelected(best && button->property(kRoute).toString() == *best);
    }
}

}  // namespace morvane
