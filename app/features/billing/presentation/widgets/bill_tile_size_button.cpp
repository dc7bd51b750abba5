#include "features/billing/presentation/widgets/bill_tile_size_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include <array>

#include "core/error/store_guard.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/icon_view.h"
#include "features/billing/domain/bill_tile_size.h"

namespace morvane {

namespace {

constexpr int kMenuOffset = 44;
constexpr int kEntryHeight = 48;
constexpr QRgb kSlate = 0xFF64748B;

struct SizeEntry {
    BillTileSize size;
    AppIconKind icon;
    const char* label;  // shown as it stands
};

constexpr std::array<SizeEntry, 3> kEntries{{
    {BillTileSize::small, AppIconKind::tilesSmall, "Small"},
    {BillTileSize::medium, AppIconKind::tilesMedium, "Medium"},
    {BillTileSize::big, AppIconKind::tilesBig, "Big"},
}};

AppIconKind iconOf(BillTileSize size) {
    for (const SizeEntry& entry : kEntries)
        if (entry.size == size) return entry.icon;
    return AppIconKind::tilesMedium;
}

// One row of the menu; a click chooses it. A plain action cannot carry the row's own weights and
// trailing check.
class SizeRow final : public QWidget {
public:
    SizeRow(const SizeEntry& entry, bool current, std::function<void()> choose)
        : m_choose(std::move(choose)) {
        setObjectName(QStringLiteral("tile_size_%1").arg(billTileSizeName(entry.size)));
        setFixedHeight(kEntryHeight);
        setMinimumWidth(180);
        setCursor(Qt::PointingHandCursor);
        const QColor tint = current ? AppPalette::primary() : AppFixedColors::color(kSlate);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(12);
        row->addWidget(new IconView(entry.icon, [tint] { return tint; }, 20, this));
        auto* label = new QLabel(QString::fromLatin1(entry.label), this);
        QFont font = label->font();
        font.setWeight(current ? QFont::ExtraBold : QFont::DemiBold);
        label->setFont(font);
        row->addWidget(label, 1);
        if (current) {
            row->addWidget(new IconView(AppIconKind::check, [] { return AppPalette::primary(); }, 18, this));
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_choose();
    }

private:
    std::function<void()> m_choose;
};

}  // namespace

BillTileSizeButton::BillTileSizeButton(std::optional<QColor> iconColour, QWidget* parent)
    : QToolButton(parent), m_iconColour(std::move(iconColour)) {
    setObjectName(QStringLiteral("bill_tile_size_button"));
    setToolTip(t(QStringLiteral("Item size")));
    setAccessibleName(toolTip());
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    showCurrentSize();
    m_listener = BillTileSizeSettings::listenable().addListener([this] { showCurrentSize(); });
    connect(this, &QToolButton::clicked, this, [this] { openMenu(); });
}

BillTileSizeButton::~BillTileSizeButton() {
    BillTileSizeSettings::listenable().removeListener(m_listener);
}

void BillTileSizeButton::showCurrentSize() {
    const QColor colour = m_iconColour.value_or(AppFixedColors::color(AppFixedColors::kText));
    setIcon(appIcon(iconOf(BillTileSizeSettings::current()), colour, 24));
}

QMenu* BillTileSizeButton::openMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("bill_tile_size_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const BillTileSize current = BillTileSizeSettings::current();
    for (const SizeEntry& entry : kEntries) {
        auto* action = new QWidgetAction(menu);
        const BillTileSize size = entry.size;
        action->setDefaultWidget(new SizeRow(entry, size == current, [this, menu, size] {
            menu->close();
            // The size stays as it was when it cannot be stored.
            if (auto stored = guardStoreCall([size] { BillTileSizeSettings::set(size); }); !stored)
                AppToast::error(this, stored.error().message);
        }));
        menu->addAction(action);
    }
    menu->popup(mapToGlobal(QPoint(0, kMenuOffset)));
    return menu;
}

}  // namespace morvane
