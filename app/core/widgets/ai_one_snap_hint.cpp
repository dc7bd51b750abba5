/*
 * Shows the offer to scan a menu in two forms, a card with a button and a slim banner that can be
 * tapped as a whole, both with an animated scene. Both open the scan through openScan(), which
 * first marks the hint as dismissed in the shared AiSnapHintPrefs. The banner listens to that
 * state, so a dismissal made elsewhere hides it too, while the card does not follow it. The scene
 * runs on a phase from 0 to 1 that decides what is drawn and when a repaint is needed.
 */
#include "core/widgets/ai_one_snap_hint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <array>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/add_items_with_ai_button.h"
#include "core/widgets/ai_snap_hint_prefs.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/inviting_loop.h"

namespace morvane {

namespace {

constexpr int kSceneLoopMs = 3400;
constexpr double kStillPhase = 0.72;  // every chip shown

// A phone reading a menu: a scan band passes down the page, the page flashes, and in the full
// form three price chips pop in beside the phone before everything fades for the next loop.
class SnapScene final : public QWidget {
public:
    SnapScene(bool small, QWidget* parent) : QWidget(parent), m_small(small), m_loop(new QVariantAnimation(this)) {
        setFixedSize(small ? QSize(72, 64) : QSize(280, 168));
        m_loop->setStartValue(0.0);
        m_loop->setEndValue(1.0);
        m_loop->setDuration(kSceneLoopMs);
        // The resting picture is painted once each loop, not at every frame it stands.
        connect(m_loop, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            const bool resting = restsAt(value.toDouble());
            // The first resting frame is still painted, to replace the last moving one; those
            // after it are dropped until a moving frame clears the flag.
            if (resting && m_restPainted) return;
            m_restPainted = resting;
            update();
        });
        // Once its loops have played, and while the desktop asks for stillness, the scene stands at
        // its resting picture.
        playAFewLoopsWhenShown(*this, *m_loop, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A loop that is not running may stand at a phase with half the scene missing, so its
        // value is not used then.
        const double phase =
            m_loop->state() == QAbstractAnimation::Running ? m_loop->currentValue().toDouble() : kStillPhase;
        const double height = m_small ? 56 : 150;
        const double width = height * 0.56;
        // The small scene centres the phone: a height of 56 gives a width of about 31 and a left
        // edge near 20 of 72. The full scene puts it at 70, with the chips to its right.
        const QRectF phone(m_small ? (72 - width) / 2 : 70, (this->height() - height) / 2, width, height);
        p.setPen(QPen(AppFixedColors::color(AppFixedColors::kText), m_small ? 2 : 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(phone, width * 0.16, width * 0.16);
        const QRectF page = phone.adjusted(width * 0.12, height * 0.1, -width * 0.12, -height * 0.1);
        p.setPen(QPen(AppFixedColors::color(AppFixedColors::kHint), m_small ? 1.5 : 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int line = 0; line < 6; ++line) {
            // The six lines sit at 0.7 to 5.7 parts of 6.5, about 11% to 88% of the page height,
            // so none touches its top or bottom.
            const double y = page.top() + page.height() * (line + 0.7) / 6.5;
            p.drawLine(QPointF(page.left() + 2, y), QPointF(page.right() - (line % 2 ? 8 : 3), y));
        }
        if (phase < 0.42) {
            const double y = page.top() + page.height() * phase / 0.42;
            QColor band = AppPalette::primary();
            band.setAlpha(140);
            p.setPen(QPen(band, m_small ? 2 : 3));
            p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
        }
        // A triangle around 0.45 that is zero at 0.42 and 0.48: phase 0.465 gives 0.5 and so an
        // alpha of 100.
        if (const double flash = 1.0 - std::abs(phase - 0.45) / 0.03; flash > 0) {
            p.fillRect(page, QColor(255, 255, 255, static_cast<int>(200 * flash)));
        }
        if (!m_small) paintChips(p, phone, phase);
    }

private:
    // Whether the scene shows its resting picture at `phase`: the band has passed and the flash is
    // over, and in the full form every chip has popped in and none is fading yet.
    bool restsAt(double phase) const { return m_small ? phase >= 0.48 : phase >= 0.74 && phase <= 0.92; }

    void paintChips(QPainter& p, const QRectF& phone, double phase) {
        static const std::array<std::pair<const char*, const char*>, 3> kChips{
            {{"Tea", "₹20"}, {"Coffee", "₹40"}, {"Samosa", "₹15"}}};
        // Stays 1 up to phase 0.92, then falls to 0 at phase 1, so 0.96 gives one half.
        const double fadeOut = phase > 0.92 ? 1.0 - (phase - 0.92) / 0.08 : 1.0;
        for (std::size_t i = 0; i < kChips.size(); ++i) {
            const double start = 0.48 + 0.06 * static_cast<double>(i);
            // Starts are 0.06 apart and each pop takes 0.14, so they overlap: at phase 0.61 the
            // three chips stand at about 0.93, 0.5 and 0.07.
            const double shown = std::clamp((phase - start) / 0.14, 0.0, 1.0) * fadeOut;
            if (shown <= 0) continue;
            const QRectF chip(phone.right() + 18, phone.top() + 18 + 42.0 * static_cast<double>(i), 120 * shown, 32);
            p.setOpacity(shown);
            p.setPen(QPen(AppPalette::primaryBorder(), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(chip, 10, 10);
            p.setPen(AppFixedColors::color(AppFixedColors::kText));
            p.drawText(chip.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(kChips[i].first));
            p.setPen(AppPalette::primary());
            p.drawText(chip.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QString::fromUtf8(kChips[i].second));
            // The painter is the caller's, so its opacity is put back.
            p.setOpacity(1);
        }
    }

    bool m_small;
    QVariantAnimation* m_loop;
    bool m_restPainted = false;  // the last paint the loop asked for showed the resting picture
};

QLabel* wrappedLabel(const QString& text, QWidget* parent, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

AiOneSnapHint::AiOneSnapHint(Setup setup, bool banner, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_banner(banner) {
    setObjectName(banner ? QStringLiteral("ai_one_snap_banner") : QStringLiteral("ai_one_snap_card"));
    AiSnapHintPrefs::ensureLoaded(m_setup.settings);
    if (banner) {
        buildBanner();
        // Sets the visibility for the state as it is now; the listener takes care of later
        // changes.
        followDismissal();
        m_listener = AiSnapHintPrefs::dismissed().addListener([this] { followDismissal(); });
    } else {
        buildCard();
    }
}

AiOneSnapHint::~AiOneSnapHint() {
    // The listener holds this widget's pointer while the dismissed state is shared beyond it, so
    // it must go when the widget does. The card never registered one.
    if (m_banner) AiSnapHintPrefs::dismissed().removeListener(m_listener);
}

void AiOneSnapHint::openScan() {
    // Dismissal comes first, so the hint is already spent when the scan opens, even if the user
    // then backs out. The action may be unset, and then the tap only dismisses.
    AiSnapHintPrefs::dismiss(m_setup.settings);
    if (m_setup.openMenuScan) m_setup.openMenuScan();
}

void AiOneSnapHint::followDismissal() {
    setVisible(!AiSnapHintPrefs::dismissed().value());
}

void AiOneSnapHint::buildCard() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(new SnapScene(false, this), 0, Qt::AlignHCenter);
    auto* title = wrappedLabel(t(QStringLiteral("One snap. Whole menu.")), this, true);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(AppFonts::scaled(title->font(), 1.25));
    column->addWidget(title);
    auto* text = wrappedLabel(t(QStringLiteral("Photograph a menu or price list. AI adds every item at once.")), this, false);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // The card's one way to the scan: a tap elsewhere on it does nothing, because the release
    // handler acts for the banner only.
    auto* button = new AddItemsWithAIButton([this] { openScan(); }, t(QStringLiteral("Add items with one snap")), false, this);
    button->setObjectName(QStringLiteral("ai_one_snap_open"));
    column->addWidget(button);
    setMaximumWidth(480);
}

void AiOneSnapHint::buildBanner() {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(10);
    row->addWidget(new SnapScene(true, this));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = new QLabel(t(QStringLiteral("One snap. Whole menu.")), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    words->addWidget(title);
    auto* text = wrappedLabel(t(QStringLiteral("Photograph a menu. AI adds every item at once.")), this, false);
    // Room for two lines of text and 2 pixels more; a longer translation is cut off so that the
    // banner stays low.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
    words->addWidget(text);
    row->addLayout(words, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("ai_one_snap_close"));
    close->setToolTip(t(QStringLiteral("Close")));
    close->setAccessibleName(close->toolTip());
    close->setAutoRaise(true);
    close->setIcon(appIcon(AppIconKind::close, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
    // Hides the banner through the dismissed listener, without opening the scan. The button takes
    // its own clicks, so they do not count as taps on the banner.
    connect(close, &QToolButton::clicked, this, [this] { AiSnapHintPrefs::dismiss(m_setup.settings); });
    row->addWidget(close, 0, Qt::AlignTop);
}

void AiOneSnapHint::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

void AiOneSnapHint::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    // QWidget's own handler would pass a double click on to mousePressEvent() and so start another
    // tap, which is why it is not called here.
    event->ignore();
}

void AiOneSnapHint::mouseReleaseEvent(QMouseEvent* event) {
    if (m_banner && m_tap.release(*event, *this)) openScan();
    QWidget::mouseReleaseEvent(event);
}

void AiOneSnapHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, so the 1-pixel border falls on whole pixels and is not cut at the
    // widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    if (m_banner) {
        QColor from = AppPalette::primary();
        QColor to = AppFixedColors::color(AppFixedColors::kViolet);
        from.setAlpha(22);
        to.setAlpha(22);
        QLinearGradient tint(rect().topLeft(), rect().topRight());
        tint.setColorAt(0, from);
        tint.setColorAt(1, to);
        p.fillPath(shape, tint);
    } else {
        p.fillPath(shape, Qt::white);
        p.setPen(QPen(AppFixedColors::color(AppFixedColors::kBorder), 1));
        p.drawPath(shape);
    }
}

}  // namespace morvane
