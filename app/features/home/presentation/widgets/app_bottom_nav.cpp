/*
 * Draws the bottom bar of home tabs, one button per tab entry, each painting its own icon, pill
 * and label. A tap only reports the tab's index to the owner; the highlight moves when the owner
 * calls setCurrentIndex. That call goes through every button, and the ones whose state changes
 * animate their pill.
 */
#include "features/home/presentation/widgets/app_bottom_nav.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {
namespace {

// The constructor of NavItem stores the tab's index under this key and select reads it back, so
// both must use the same name.
constexpr const char* kTabIndex = "tabIndex";

// One entry: the icon on a pill that fills with the accent colour when selected, over the label.
class NavItem final : public QAbstractButton {
public:
    NavItem(const QString& icon, const QString& selectedIcon, const QString& label, int index, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_selectedIcon(selectedIcon), m_pill(new QVariantAnimation(this)) {
        setText(label);
        setProperty(kTabIndex, index);
        setCursor(Qt::PointingHandCursor);
        m_pill->setDuration(160);
        // The animation only asks for repaints; paintEvent reads the current value itself.
        connect(m_pill, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void setSelected(bool selected, bool animated) {
        // Set before the early return, so entries that were never selected carry the property too.
        setProperty("selected", selected);
        // Choosing the current tab again must not replay the animation.
        if (selected == m_selected) return;
        m_selected = selected;
        // Ends a run still under way, since paintEvent would otherwise go on drawing its values.
        m_pill->stop();
        if (!animated) {
            update();
            return;
        }
        m_pill->setStartValue(selected ? 0.0 : 1.0);
        m_pill->setEndValue(selected ? 1.0 : 0.0);
        m_pill->start();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {72, AppBottomNav::kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The animated value counts only during a run. At rest the flag decides, which also covers
        // an entry that has never been animated.
        const double fill = m_pill->state() == QAbstractAnimation::Running ? m_pill->currentValue().toDouble()
                                                                           : (m_selected ? 1.0 : 0.0);
        // 52 wide and starting 26 left of the middle, so it is centred. A radius of 14 on a height
        // of 28 gives fully round ends.
        const QRectF pill(width() / 2.0 - 26, 8, 52, 28);
        QColor accent = AppPalette::primary();
        accent.setAlphaF(fill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(pill, 14, 14);

        QFont iconFont = font();
        iconFont.setPixelSize(18);
        painter.setFont(iconFont);
        // Icon and label switch colour at once, while only the pill fades.
        painter.setPen(m_selected ? QColor(Qt::white) : AppFixedColors::color(AppFixedColors::kSecondaryText));
        painter.drawText(pill, Qt::AlignCenter, m_selected ? m_selectedIcon : m_icon);

        QFont labelFont = font();
        labelFont.setPixelSize(10);
        labelFont.setWeight(m_selected ? QFont::Bold : QFont::Medium);
        painter.setFont(labelFont);
        painter.setPen(m_selected ? AppPalette::text().primary : AppFixedColors::color(AppFixedColors::kSecondaryText));
        const QRectF labelBox(2, 40, width() - 4, 18);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(labelBox.width())));
    }

private:
    QString m_icon;
    QString m_selectedIcon;
    QVariantAnimation* m_pill;
    bool m_selected = false;
};

}  // namespace

AppBottomNav::AppBottomNav(int currentIndex, std::function<void(int)> onTap, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appBottomNav"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#appBottomNav { background: #FFFFFF; border-top: 1px solid #E5E7EB; }"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);

    for (const HomeTabEntry& entry : homeTabEntries()) {
        auto* item = new NavItem(entry.icon, entry.selectedIcon, t(entry.label), entry.index, this);
        item->setObjectName(entry.key);
        row->addWidget(item, 1);
        m_entries << item;
        // Each handler keeps its own copy of onTap and the index, as both must last beyond this
        // constructor.
        connect(item, &QAbstractButton::clicked, this, [onTap, index = entry.index] {
            if (onTap) onTap(index);
        });
    }
    // The first selection is shown at once, without a fade.
    select(currentIndex, /*animated=*/false);
}

void AppBottomNav::setCurrentIndex(int index) {
    select(index, /*animated=*/true);
}

void AppBottomNav::select(int index, bool animated) {
    // The cast relies on the constructor adding nothing but NavItems. An index that matches no
    // entry leaves all of them unselected.
    for (QAbstractButton* entry : m_entries)
        static_cast<NavItem*>(entry)->setSelected(entry->property(kTabIndex).toInt() == index, animated);
}

}  // namespace morvane
