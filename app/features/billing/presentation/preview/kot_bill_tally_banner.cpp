/*
 * Compares the kitchen tickets of a bill's table session with the bill and shows the outcome as a
 * coloured strip. The constructor lays out icon and labels, then subscribes to the floor and runs
 * follow once. follow picks the session to show and drops out when it equals the one last shown;
 * otherwise showTally works out the comparison and rewrites texts, colours, icon and visibility.
 * The mouse handlers feed one tap gesture, whose verdict on release calls onTap.
 */
#include "features/billing/presentation/preview/kot_bill_tally_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/contrast.h"
#include "core/widgets/app_icon.h"
#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kIconSize = 22;

QLabel* label(int pixelSize, int weight) {
    auto* text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    QFont font = text->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    text->setFont(font);
    return text;
}

// HexRgb leaves out the alpha, so a translucent colour has to be blended with over() before it
// comes here, or it would be painted solid.
QString colourText(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

}  // namespace

KotBillTallyBanner::KotBillTallyBanner(Bill bill, RestaurantBloc& floor, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), m_bill(std::move(bill)), m_floor(floor), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("kotBillTallyBanner"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = label(14, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("kotBillTallyTitle"));
    m_detail = label(11, QFont::Normal);
    m_detail->setObjectName(QStringLiteral("kotBillTallyDetail"));
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    // The arrow and the hand cursor appear only with a callback, so a banner that merely informs
    // doesn't look clickable.
    if (m_onTap) {
        auto* chevron = new QLabel;
        chevron->setPixmap(appIcon(AppIconKind::chevronRight, AppFixedColors::color(AppFixedColors::kSecondaryText), 20)
                               .pixmap(20, 20));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
    }
    // Hidden until showTally has something to say. A bill without a session returns before
    // connecting and so stays hidden for good.
    setVisible(false);
    if (m_bill.sessionId.isEmpty()) return;
    connect(&m_floor, &RestaurantBloc::stateChanged, this, &KotBillTallyBanner::follow);
    // The signal reports later changes; this call shows the state the floor is in already.
    follow();
}

QString KotBillTallyBanner::titleText() const {
    return m_title->text();
}

QString KotBillTallyBanner::detailText() const {
    return m_detail->text();
}

void KotBillTallyBanner::follow() {
    // A session that left the floor is read from its day once; the floor's changes never touch it.
    const TableSession* found = m_floor.state().sessionById(m_bill.sessionId);
    // Three sources in order: the floor's live session, the one last shown, and on the first run a
    // lookup by the day the bill was created. The session is copied, so the comparison below
    // doesn't depend on the floor's own object staying put.
    std::optional<TableSession> session = found ? std::optional(*found)
                                          : m_shownOnce ? m_session
                                                        : m_floor.findSession(m_bill.sessionId, m_bill.createdAt.date());
    // Other tables change far more often than this one.
    if (m_shownOnce && session == m_session) return;
    // Set even when no session was found, so that later floor changes reuse the empty result and
    // don't repeat the day's lookup. If the session does turn up on the floor, it differs from the
    // empty one and is shown.
    m_shownOnce = true;
    m_session = std::move(session);
    showTally(m_session);
}

void KotBillTallyBanner::showTally(const std::optional<TableSession>& session) {
    // Hiding leaves the texts and m_balanced at their last values, so isBalanced says nothing
    // about a hidden banner.
    if (!session || session->kots.isEmpty()) {
        setVisible(false);
        return;
    }
    const KotTallyResult tally = KotTally::vsBill(*session, m_bill);
    m_balanced = tally.isBalanced();
    const int mismatches = tally.mismatchCount();
    // One mismatch picks the singular pattern and 3 give "KOT vs bill · 3 mismatches"; the number
    // is filled in after translation.
    m_title->setText(m_balanced ? t(QStringLiteral("KOT matches bill"))
                                : t(mismatches == 1 ? QStringLiteral("KOT vs bill · %1 mismatch")
                                                    : QStringLiteral("KOT vs bill · %1 mismatches"))
                                      .arg(mismatches));
    QString detail = t(QStringLiteral("%1 KOT · %2 kitchen / %3 billed"))
                         .arg(tally.kotCount)
                         .arg(Qty::format(tally.totalKotQty()), Qty::format(tally.totalCompareQty()));
    // The finished detail becomes %1 of a second pattern: "2 KOT · 5 kitchen / 4 billed" turns
    // into "2 KOT · 5 kitchen / 4 billed · tap history".
    if (m_onTap) detail = t(QStringLiteral("%1 · tap history")).arg(detail);
    m_detail->setText(detail);

    const QColor tone = AppFixedColors::color(m_balanced ? AppFixedColors::kSuccess : AppFixedColors::kError);
    QColor tint = tone;
    tint.setAlphaF(0.10);
    // The 10% tint is flattened onto the surface colour first, because the text colours are picked
    // for contrast against what is really behind them. The border does the same with alpha 70 of
    // 255, about 27%.
    const QColor behind = over(tint, AppFixedColors::color(AppFixedColors::kSurface));
    const QColor toneText = readableOn(tone, behind);
    const QColor greyText = readableOn(AppFixedColors::color(AppFixedColors::kSecondaryText), behind);
    setStyleSheet(QStringLiteral("#kotBillTallyBanner { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "#kotBillTallyTitle { color: %3; background: transparent; }"
                                 "#kotBillTallyDetail { color: %4; background: transparent; }")
                      .arg(colourText(behind), colourText(over(QColor(tone.red(), tone.green(), tone.blue(), 70),
                                                                   AppFixedColors::color(AppFixedColors::kSurface))),
                           colourText(toneText), colourText(greyText)));
    m_icon->setPixmap(appIcon(m_balanced ? AppIconKind::checkCircle : AppIconKind::warningTriangle, toneText, kIconSize)
                          .pixmap(kIconSize, kIconSize));
    setVisible(true);
}

void KotBillTallyBanner::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QFrame::mousePressEvent(event);
}

void KotBillTallyBanner::mouseDoubleClickEvent(QMouseEvent* event) {
    // Not passed to QFrame: Qt's default double-click handler calls mousePressEvent, which would
    // record the second click as a fresh press.
    m_tap.doubleClick();
    event->ignore();
}

void KotBillTallyBanner::mouseReleaseEvent(QMouseEvent* event) {
    // Returns right after the callback without touching the banner again, since the tap may lead
    // away from the page that holds it.
    if (m_onTap && m_tap.release(*event, *this)) {
        m_onTap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace morvane
