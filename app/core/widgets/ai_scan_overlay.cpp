/*
 * Builds a full-size layer over a host widget and redraws it from one stored state. The
 * constructor assembles a scrolling column and a banner that floats outside it, then applies a
 * default state so that every label has a value before the first paint. After that, setState is
 * the single way in: it replaces the stored state, refreshes the widgets that depend on it and
 * places the banner again. A resize of the host comes through the event filter and runs the same
 * path with the state already held, because the photo size and the cut of the banner text depend
 * on the width.
 */
#include "core/theme/app_fonts.h"
#include "core/widgets/ai_scan_overlay.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/icon_view.h"

namespace morvane {

namespace {

constexpr int kFadeInMs = 280;
constexpr int kColumnWidth = 560;

// Word wrap is on by default, so callers that need a single line, such as the pill and the banner
// text, turn it off themselves.
QLabel* label(const QString& text, QWidget* parent, double scale = 1.0, bool bold = false) {
    auto* shown = new QLabel(text, parent);
    shown->setWordWrap(true);
    QFont font = AppFonts::scaled(shown->font(), scale);
    font.setBold(bold);
    shown->setFont(font);
    return shown;
}

// The style rule names the object because QLabel and QPlainTextEdit are QFrames too: a plain
// QFrame rule would give each of them inside the card its own white rounded box.
QFrame* card(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setStyleSheet(QStringLiteral("QFrame#ai_card { background: white; border-radius: 16px; }"));
    box->setObjectName(QStringLiteral("ai_card"));
    return box;
}

// Keeps the count at 1 or more, so the upper bound in pageBadge can't fall below its lower bound.
int clampedCount(int pageCount) {
    return std::max(1, pageCount);
}

}  // namespace

AiScanOverlay::AiScanOverlay(QWidget* host, const QString& instructions,
                             std::function<void(const QString&)> onInstructions)
    : QWidget(host) {
    setObjectName(QStringLiteral("ai_scan_overlay"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport and the content stay unfilled so that the ground drawn in paintEvent shows
    // through the column.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, 96);  // room for the banner at the bottom
    column->setSpacing(14);

    auto* pill = label(QStringLiteral("✦ ") + t(QStringLiteral("Morvane AI")), content, 0.95, true);
    pill->setWordWrap(false);
    pill->setStyleSheet(QStringLiteral("color: white; padding: 6px 14px; border-radius: 14px;"
                                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2563EB, "
                                       "stop:1 #60A5FA);"));
    column->addWidget(pill, 0, Qt::AlignLeft);
    column->addWidget(label(t(QStringLiteral("Digitize\nInventory")), content, 2.0, true));
    column->addWidget(label(t(QStringLiteral("Instantly convert physical menus or product lists.")), content));
    column->addWidget(buildExtractHeader(content));
    column->addWidget(buildPreviewCard(content), 0, Qt::AlignHCenter);
    column->addWidget(buildPromptCard(content, instructions, std::move(onInstructions)));
    column->addStretch(1);
    scroll->setWidget(centredColumn(content, kColumnWidth));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);

    // A child of the overlay itself and in no layout, so it stays put while the column scrolls;
    // placeBanner sets its geometry.
    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("ai_parsing_banner"));
    m_banner->setStyleSheet(QStringLiteral("QFrame#ai_parsing_banner { background: white; border-radius: 14px;"
                                           " border: 1px solid #E5E7EB; }"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    bannerRow->setSpacing(10);
    // The spinner and the check mark share the row's first place: setState shows one and hides the
    // other.
    m_spinner = new BusySpinner(18, 2.2, AppPalette::primary(), m_banner);
    m_readyMark = new IconView(AppIconKind::checkCircle, [] { return AppFixedColors::color(AppFixedColors::kSuccess); },
                               20, m_banner);
    m_bannerText = label(QString(), m_banner, 1.0, true);
    m_bannerText->setObjectName(QStringLiteral("ai_parsing_text"));
    m_bannerText->setWordWrap(false);
    bannerRow->addWidget(m_spinner);
    bannerRow->addWidget(m_readyMark);
    bannerRow->addWidget(m_bannerText, 1);

    // Fades in once, when it first shows.
    auto* opacity = new QGraphicsOpacityEffect(this);
    // Starts fully transparent so that the overlay doesn't flash at full strength before the first
    // step of the fade.
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeInMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, opacity,
            [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    // Removing the effect also deletes it, and from then on the overlay is painted directly
    // instead of through an offscreen image. The valueChanged connection ends with it, as the
    // effect is its context object.
    connect(m_fade, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    m_fade->start();

    host->installEventFilter(this);
    // The geometry comes before setState, which derives sizes from the width, and setState comes
    // after the build calls, since it uses the widgets they create without checking them.
    setGeometry(host->rect());
    setState({});
    // A child added to a host that is already visible stays hidden until shown, and raising it
    // puts it above the host's other children.
    show();
    raise();
}

QWidget* AiScanOverlay::buildExtractHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 8, 0, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(label(t(QStringLiteral("Ready to Extract")), header, 1.15, true));
    m_pagesLine = label(QString(), header);
    m_pagesLine->setObjectName(QStringLiteral("ai_pages_line"));
    m_pagesLine->setStyleSheet(QStringLiteral("color: #6B7280;"));
    words->addWidget(m_pagesLine);
    row->addLayout(words, 1);
    m_clearAll = new QPushButton(t(QStringLiteral("Clear All")), header);
    m_clearAll->setObjectName(QStringLiteral("ai_clear_all"));
    m_clearAll->setCursor(Qt::PointingHandCursor);
    // Reads the stored state at the moment of the click, so this one connection serves whichever
    // cancel function setState stored last.
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        if (m_state.cancel) m_state.cancel();
    });
    row->addWidget(m_clearAll, 0, Qt::AlignVCenter);
    return header;
}

QWidget* AiScanOverlay::buildPreviewCard(QWidget* parent) {
    m_preview = new QLabel(parent);
    m_preview->setObjectName(QStringLiteral("ai_preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    // A rule without a selector also reaches child widgets, which is why the badge, a child of the
    // photo, sets its own background and radius.
    m_preview->setStyleSheet(QStringLiteral("background: #E5E7EB; border-radius: 18px;"));
    m_badge = new QLabel(m_preview);
    m_badge->setObjectName(QStringLiteral("ai_page_badge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(34, 34);
    m_badge->setStyleSheet(QStringLiteral("background: white; border-radius: 17px; font-weight: 800;"));
    return m_preview;
}

QWidget* AiScanOverlay::buildPromptCard(QWidget* parent, const QString& instructions,
                                        std::function<void(const QString&)> onInstructions) {
    QFrame* box = card(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(label(t(QStringLiteral("AI Prompt Configuration")), box, 1.0, true));
    auto* field = new QPlainTextEdit(instructions, box);
    field->setObjectName(QStringLiteral("ai_instructions"));
    field->setPlaceholderText(t(QStringLiteral(
        "Provide specific AI parsing instructions (e.g., 'Extract item names, prices, and categories only', "
        "'Format as CSV')...")));
    // Between three and five text lines high: with a line spacing of 17 that is 67 to 101 pixels,
    // and longer text scrolls inside the field.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 3 + 16);
    field->setMaximumHeight(line * 5 + 16);
    // Connected after the field has its starting text, so only later changes are reported, each
    // with the whole text. The function is called unchecked, so the caller must pass one that
    // isn't empty.
    connect(field, &QPlainTextEdit::textChanged, this,
            [field, onInstructions = std::move(onInstructions)] { onInstructions(field->toPlainText()); });
    column->addWidget(field);
    auto* tipRow = new QHBoxLayout;
    tipRow->setSpacing(6);
    tipRow->addWidget(new IconView(AppIconKind::infoMark, [] { return AppFixedColors::color(AppFixedColors::kInfo); }, 16,
                                   box),
                      0, Qt::AlignTop);
    auto* tip = label(t(QStringLiteral("Tip: The more detailed the prompt, the better the extraction.")), box, 0.9);
    tip->setStyleSheet(QStringLiteral("color: #6B7280;"));
    tipRow->addWidget(tip, 1);
    column->addLayout(tipRow);
    return box;
}

// Zero and negative counts read as one page too.
QString AiScanOverlay::pagesLine(int pageCount) {
    if (pageCount <= 1) return t(QStringLiteral("1 page selected"));
    return t(QStringLiteral("{count} pages selected"), {{QStringLiteral("count"), QString::number(pageCount)}});
}

QString AiScanOverlay::pageBadge(int pageIndex, int pageCount) {
    // Clamps first, then pads with zeros: page 5 of 3 gives 03, page 0 of 2 gives 01, and page 10
    // of 12 stays 10.
    const int index = std::min(std::max(1, pageIndex), clampedCount(pageCount));
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QString AiScanOverlay::bannerText() const {
    return m_state.done ? t(QStringLiteral("Items ready")) : t(QStringLiteral("Morvane AI is parsing your menu items..."));
}

QString AiScanOverlay::announcedText() const {
    // A missing, empty or blank status falls back to the banner text. Otherwise the trimmed status
    // wins, even once the scan is done.
    const QString status = m_state.status.value_or(QString()).trimmed();
    return status.isEmpty() ? bannerText() : status;
}

// Replaces the whole state, so a field the caller leaves out returns to its default: without a
// cancel function, Clear All is disabled. The state is taken by value, which lets eventFilter pass
// m_state itself.
void AiScanOverlay::setState(State state) {
    // Stored first, because bannerText and announcedText below read the member.
    m_state = std::move(state);
    m_pagesLine->setText(pagesLine(m_state.pageCount));
    const bool canCancel = static_cast<bool>(m_state.cancel);
    m_clearAll->setEnabled(canCancel);
    m_clearAll->setStyleSheet(canCancel ? QStringLiteral("color: #DC2626; background: #FEE2E2; border: none;"
                                                         " border-radius: 12px; padding: 6px 14px; font-weight: 700;")
                                        : QStringLiteral("color: rgba(220,38,38,0.45); background: rgba(254,226,226,0.45);"
                                                         " border: none; border-radius: 12px; padding: 6px 14px;"
                                                         " font-weight: 700;"));

    // Half the screen wide, within 156..196, and 1.32 times as high.
    const int width = std::clamp(this->width() / 2, 156, 196);
    // On an 800 pixel wide overlay, half is 400, held to 196, and the height is 258.72, cut to
    // 258.
    const QSize size(width, static_cast<int>(width * 1.32));
    m_preview->setFixedSize(size);
    QPixmap photo;
    // No photo and bytes that don't decode both end at the menu icon.
    if (m_state.preview && photo.loadFromData(*m_state.preview)) {
        // Scales until the photo covers the box, then cuts from the top left corner: 400 by 300
        // becomes 344 by 258, and the right 148 pixels are dropped.
        m_preview->setPixmap(photo.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                 .copy(QRect(QPoint(0, 0), size)));
    } else {
        m_preview->setPixmap(appIcon(AppIconKind::menuBook, AppFixedColors::color(AppFixedColors::kHint), 56).pixmap(56));
    }
    m_badge->setText(pageBadge(m_state.pageIndex, m_state.pageCount));
    // Placed by hand, 10 pixels in from the left and bottom edges, so it has to move whenever the
    // photo's height changes.
    m_badge->move(10, size.height() - m_badge->height() - 10);

    m_spinner->setVisible(!m_state.done);
    m_readyMark->setVisible(m_state.done);
    const QString banner = bannerText();
    // Cut to the same width that placeBanner sets as the label's maximum; the two must change
    // together.
    m_bannerText->setText(m_bannerText->fontMetrics().elidedText(banner, Qt::ElideRight, std::max(0, this->width() - 108)));
    // The accessible name holds the full text, whatever was cut on screen, and the event below
    // tells assistive technology that it changed.
    m_bannerText->setAccessibleName(announcedText());
    QAccessibleEvent announce(m_bannerText, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&announce);
    // Comes last, since the banner's height is taken from its size hint, which follows the text
    // and the visible mark.
    placeBanner();
}

void AiScanOverlay::placeBanner() {
    const int side = 16;
    const int height = m_banner->sizeHint().height();
    // On an 800 pixel wide overlay the banner starts at 16 and is 768 wide, with 14 pixels left
    // beneath it. The width stops at zero on a very narrow host.
    m_banner->setGeometry(side, this->height() - height - 14, std::max(0, this->width() - 2 * side), height);
    m_bannerText->setMaximumWidth(std::max(0, this->width() - 108));
    m_banner->raise();
}

bool AiScanOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The new size goes in before the state is applied again, as setState measures the
        // overlay.
        setGeometry(parentWidget()->rect());
        setState(m_state);
    }
    // The resize isn't consumed here, so the host still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void AiScanOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(rect().topLeft(), rect().bottomLeft());
    ground.setColorAt(0, QColor(0xE8, 0xF0, 0xFE));
    ground.setColorAt(1, Qt::white);
    p.fillRect(rect(), ground);
    // Two large soft circles, as if out of focus behind the column.
    for (const auto& [centre, radius, colour] :
         {std::tuple{QPointF(width() * 0.15, height() * 0.12), width() * 0.45, QColor(96, 165, 250, 70)},
          std::tuple{QPointF(width() * 0.9, height() * 0.55), width() * 0.5, QColor(167, 139, 250, 55)}}) {
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, colour);
        // Past its radius a gradient goes on with its last colour, so ending at zero alpha leaves
        // the rest of the rectangle as it was. At 800 by 900 the first circle is centred at 120,
        // 108 with a radius of 360.
        glow.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        p.fillRect(rect(), glow);
    }
}

}  // namespace morvane
