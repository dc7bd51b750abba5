/*
 * Draws the kitchen page and turns its buttons into calls on the kitchen actions, the display and
 * the settings callbacks. The constructor builds the toolbar, then the columns, then subscribes to
 * the notifiers, and last fills in the first state. From then on changes come back through the
 * listeners: a new hub revision redraws counts and columns, and a change of mode, attachment,
 * order call or language refreshes its own controls. The destructor takes the subscriptions back,
 * because the notifiers outlive the page.
 */
#include "features/kitchen/presentation/pages/kds_expo_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"
#include "features/kitchen/presentation/widgets/kds_expo_view.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kIconSize = 22;

// The tip doubles as the accessible name, since an icon button has no text to read out. Callers
// that pass an empty tip must set both later, as showOrderCall() and showLanguage() do.
QToolButton* toolButton(const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kIconSize, kIconSize));
    // Twice the icon's 22 pixels, so the button is easier to hit than its picture is large.
    button->setMinimumSize(44, 44);
    return button;
}

// A curved arrow back, for "undo the last bump".
QIcon recallIcon(const QColor& color) {
    return paintedIcon(kIconSize, [color](QPainter& painter, const QRectF& box) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF arc = box.adjusted(box.width() * 0.25, box.height() * 0.25, -box.width() * 0.12, -box.height() * 0.12);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at the top (90) and runs 250 degrees clockwise, ending at the left just below
        // the middle.
        painter.drawArc(arc, 90 * 16, -250 * 16);
        // The head sits where the arc begins. Both strokes run to the right of it, so the arrow
        // points left, as "back" does.
        const QPointF tip(arc.center().x(), arc.top());
        painter.drawLine(tip, tip + QPointF(box.width() * 0.2, -box.height() * 0.12));
        painter.drawLine(tip, tip + QPointF(box.width() * 0.2, box.height() * 0.14));
    });
}

// Two arrows round a circle, for "refresh".
QIcon refreshIcon(const QColor& color) {
    return paintedIcon(kIconSize, [color](QPainter& painter, const QRectF& box) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF ring = box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
        // From 30 degrees anticlockwise through 300, which leaves a gap of 60 degrees at the
        // right.
        painter.drawArc(ring, 30 * 16, 300 * 16);
        // The arc's starting point at 30 degrees, worked out by hand: cos 30 is about 0.87, so it
        // lies 0.07 of the width in from the right, and sin 30 is 0.5, so it lies a quarter of the
        // height down. A change of the start angle must change these too.
        const QPointF end(ring.right() - ring.width() * 0.07, ring.top() + ring.height() * 0.25);
        painter.drawLine(end, end + QPointF(0, -box.height() * 0.22));
        painter.drawLine(end, end + QPointF(-box.width() * 0.22, 0));
    });
}

// A gear: a ring with eight teeth.
QIcon settingsIcon(const QColor& color) {
    return paintedIcon(kIconSize, [color](QPainter& painter, const QRectF& box) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = box.center();
        const double outer = box.width() * 0.36;
        painter.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::FlatCap));
        for (int tooth = 0; tooth < 8; ++tooth) {
            QLineF spoke = QLineF::fromPolar(outer + box.width() * 0.08, tooth * 45.0).translated(centre);
            // fromPolar() starts at the origin, so the line first runs from the centre. Moving its
            // start out to the rim leaves a short tooth: in a box 22 wide, outer is 7.92 and the
            // tooth spans 6.92 to 9.68.
            spoke.setP1(QLineF::fromPolar(outer - 1, tooth * 45.0).translated(centre).p2());
            painter.drawLine(spoke);
        }
        painter.setPen(QPen(color, 2.2));
        painter.setBrush(Qt::NoBrush);
        // In the same box the radius is 6.73, and the 2.2 pen reaches to 7.83, so the ring covers
        // the inner ends of the teeth and no gap shows.
        painter.drawEllipse(centre, outer * 0.85, outer * 0.85);
        painter.drawEllipse(centre, outer * 0.35, outer * 0.35);
    });
}

// A loudspeaker: filled while the order call is on, drawn in outline while it is off.
QIcon speakerIcon(const QColor& color, bool filled) {
    return paintedIcon(kIconSize, [color, filled](QPainter& painter, const QRectF& box) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
        const double w = box.width();
        const double h = box.height();
        const QPolygonF cone{QPointF(w * 0.15, h * 0.38), QPointF(w * 0.32, h * 0.38), QPointF(w * 0.55, h * 0.18),
                             QPointF(w * 0.55, h * 0.82), QPointF(w * 0.32, h * 0.62), QPointF(w * 0.15, h * 0.62)};
        // The points are measured from zero, so the shape has to be moved to where the box begins.
        painter.drawPolygon(cone.translated(box.topLeft()));
        painter.setBrush(Qt::NoBrush);
        const QRectF wave(box.left() + w * 0.45, box.top() + h * 0.3, w * 0.3, h * 0.4);
        // From 50 degrees below three o'clock to 50 above it, so the wave opens to the right, away
        // from the cone.
        painter.drawArc(wave, -50 * 16, 100 * 16);
        // The second, wider wave marks the call as on, together with the filled cone.
        if (filled) painter.drawArc(wave.adjusted(-w * 0.02, -h * 0.12, w * 0.16, h * 0.12), -50 * 16, 100 * 16);
    });
}

}  // namespace

// The order matters: toolbar() creates the buttons and count labels that the listeners and the two
// calls at the end write to, and redraw() also needs the columns.
KdsExpoPage::KdsExpoPage(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("kdsExpoPage"));
    paintDark(*this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar());
    // The callbacks below hold the actions, which outlive the page, and not the page itself.
    KdsActions& actions = m_services.actions;
    m_columns = new KdsExpoView({.bump = [&actions](const KdsTicket& ticket) { actions.bump(ticket); },
                                 .line = [&actions](const KdsTicket& ticket, const KdsLine& line) {
                                     actions.advanceLine(ticket, line);
                                 }},
                                m_services.now, content);
    // The stretch gives the columns all the height that the toolbar leaves.
    column->addWidget(m_columns, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KitchenLiveRefresh(content, m_services.live, this));

    // Becomes null when the page is destroyed, so a listener that is still called after that does
    // nothing.
    QPointer<KdsExpoPage> self(this);
    // The returned number is the only handle for removing the listener again, so each one is kept
    // until the destructor.
    m_revisionListener = m_services.hub.revision.addListener([self] { if (self) self->redraw(); });
    m_recallListener = m_services.actions.canRecall.addListener([self] {
        if (self) self->m_recall->setEnabled(self->m_services.actions.canRecall.value());
    });
    m_orderCallListener = m_services.orderCall.addListener([self] { if (self) self->showOrderCall(); });
    m_languageListener = m_services.language.addListener([self] { if (self) self->showLanguage(); });
    KdsDisplay& display = m_services.display;
    m_modeListener = display.mode.addListener([self] { if (self) self->showDisplay(); });
    m_attachedListener = display.attached.addListener([self] { if (self) self->showDisplay(); });
    // Sets the first state by hand, so the page is right before any notifier changes.
    showDisplay();
    redraw();
}

// Each removal must match the notifier that gave out the number. Without them every visit to the
// page would leave six dead callbacks behind in the shared notifiers.
KdsExpoPage::~KdsExpoPage() {
    m_services.hub.revision.removeListener(m_revisionListener);
    m_services.actions.canRecall.removeListener(m_recallListener);
    m_services.orderCall.removeListener(m_orderCallListener);
    m_services.language.removeListener(m_languageListener);
    m_services.display.mode.removeListener(m_modeListener);
    m_services.display.attached.removeListener(m_attachedListener);
}

// Runs once, from the constructor, and sets the button pointers that the show methods use. The
// role is therefore read once for each page: a change of login shows on the next page, not on this
// one.
QWidget* KdsExpoPage::toolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("kdsToolbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selectors keeps these rules to the bar and its tool buttons. The last
    // rule stops a disabled button, such as recall with nothing to undo, from lighting up under
    // the pointer.
    bar->setStyleSheet(QStringLiteral("#kdsToolbar { background: %1; border-bottom: 1px solid %2; }"
                                      " #kdsToolbar QToolButton { border-radius: 8px; }"
                                      " #kdsToolbar QToolButton:hover { background: %2; }"
                                      " #kdsToolbar QToolButton:disabled { background: transparent; }")
                           .arg(KdsStyle::kSurface.name(), KdsStyle::kDivider.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 14, 6);
    row->setSpacing(6);

    // A kitchen login lives on this page: it has settings to reach, and nowhere to go back to.
    if (m_services.role && m_services.role() == StaffRole::kitchen) {
        auto* settings = toolButton(QStringLiteral("kdsSettings"), t(QStringLiteral("Settings")), bar);
        settings->setIcon(settingsIcon(KdsStyle::kText));
        connect(settings, &QToolButton::clicked, this, [this] {
            if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/settings"), {}, {});
        });
        row->addWidget(settings);
    } else {
        // Also taken when no role callback was given.
        auto* back = toolButton(QStringLiteral("kdsBack"), t(QStringLiteral("Back")), bar);
        back->setIcon(appIcon(AppIconKind::chevronLeft, KdsStyle::kText, kIconSize));
        connect(back, &QToolButton::clicked, this, [this] { m_services.navigation.popIfPossible(); });
        row->addWidget(back);
    }
    auto* title = kdsLabel(t(QStringLiteral("KITCHEN")), bar, KdsStyle::kText, 20, QFont::Black);
    kdsSpaced(title, 3);
    row->addWidget(title);
    row->addSpacing(18);
    row->addWidget(counts(bar));
    row->addSpacing(12);

    // The controls scroll sideways on a narrow bar, held at their right end so the display
    // buttons stay in view first.
    QScrollArea* scroll = kdsScrollArea(QStringLiteral("kdsToolbarControls"), bar, Qt::Horizontal);
    auto* controls = new QWidget;
    auto* strip = new QHBoxLayout(controls);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(6);
    // On a wide bar the stretch takes the spare room and pushes the controls to the right edge.
    strip->addStretch(1);

    m_recall = toolButton(QStringLiteral("kdsRecall"), t(QStringLiteral("Recall last bump")), controls);
    QIcon recall = recallIcon(KdsStyle::kText);
    // A dimmer drawing of its own for the disabled state, so that Qt does not have to derive a
    // greyed one from the light icon.
    recall.addPixmap(recallIcon(KdsStyle::kDivider.lighter(160)).pixmap(kIconSize), QIcon::Disabled);
    m_recall->setIcon(recall);
    // The starting value; later changes arrive through m_recallListener.
    m_recall->setEnabled(m_services.actions.canRecall.value());
    connect(m_recall, &QToolButton::clicked, this, [this] { m_services.actions.recall(); });
    strip->addWidget(m_recall);

    m_served = toolButton(QStringLiteral("kdsServedSwitch"), t(QStringLiteral("Show served")), controls);
    m_served->setIcon(appIcon(AppIconKind::eyeCrossed, KdsStyle::kText, kIconSize));
    // The button is not checkable. Its state is m_showServed, and setShowServed() changes the tip
    // and icon to match.
    connect(m_served, &QToolButton::clicked, this, [this] { setShowServed(!m_showServed); });
    strip->addWidget(m_served);

    m_orderCall = toolButton(QStringLiteral("kdsOrderCall"), QString(), controls);
    // The click asks for the opposite value and leaves the button's look alone. The look follows
    // when the notifier reports the change, so a change made in the settings takes the same path.
    connect(m_orderCall, &QToolButton::clicked, this, [this] {
        if (m_services.setOrderCall) m_services.setOrderCall(!m_services.orderCall.value());
    });
    // Supplies the icon, tip and accessible name that were left empty above.
    showOrderCall();
    strip->addWidget(m_orderCall);

    m_language = toolButton(QStringLiteral("kdsLanguage"), QString(), controls);
    m_language->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_language->setFont(KdsStyle::font(m_language->font(), 15, QFont::Bold));
    connect(m_language, &QToolButton::clicked, this, [this] {
        // Anything but "hi" counts as English, so an unexpected code switches to Hindi on the
        // first press. showLanguage() reads the value by the same rule.
        if (m_services.setLanguage) m_services.setLanguage(m_services.language.value() == QLatin1String("hi") ? "en" : "hi");
    });
    showLanguage();
    strip->addWidget(m_language);

    auto* refresh = toolButton(QStringLiteral("kdsRefresh"), t(QStringLiteral("Refresh")), controls);
    refresh->setIcon(refreshIcon(KdsStyle::kText));
    connect(refresh, &QToolButton::clicked, this, [this] {
        // The task is not awaited here: it goes on by itself, with the page as its context.
        if (m_services.refresh) m_services.refresh(this);
    });
    strip->addWidget(refresh);
    strip->addSpacing(6);
    strip->addWidget(displayButtons(controls));
    // Comes after the last control is added, since the height below is taken from the finished
    // strip's size hint.
    scroll->setWidget(controls);
    scroll->setFixedHeight(controls->sizeHint().height() + 10);  // room for the slim bar below
    QScrollBar* sideways = scroll->horizontalScrollBar();
    // When the bar narrows and the range grows from 0 to 120, the position jumps to 120, the right
    // end. Each change of range does this, so a position scrolled to by hand lasts until the next
    // one.
    connect(sideways, &QScrollBar::rangeChanged, sideways, [sideways](int, int end) { sideways->setValue(end); });
    row->addWidget(scroll, 1);
    return bar;
}

QWidget* KdsExpoPage::displayButtons(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_customerScreen = kdsBarButton(t(QStringLiteral("Customer screen")), QStringLiteral("kdsCustomerScreen"), box);
    m_kitchenScreen = kdsBarButton(t(QStringLiteral("Kitchen screen")), QStringLiteral("kdsKitchenScreen"), box);
    // The modes are string literals, which live as long as the program, so the click handlers can
    // keep the bare pointers.
    for (auto [button, mode] : {std::pair{m_customerScreen, "customer"}, std::pair{m_kitchenScreen, "kitchen"}}) {
        button->setCheckable(true);  // checked: the open display shows this mode
        connect(button, &QPushButton::clicked, this, [this, mode] { openDisplay(QString::fromLatin1(mode)); });
        row->addWidget(button);
    }
    m_closeDisplay = toolButton(QStringLiteral("kdsCloseDisplay"), t(QStringLiteral("Close external display")), box);
    m_closeDisplay->setIcon(appIcon(AppIconKind::close, KdsStyle::kText, kIconSize));
    // Nothing is redrawn here; the buttons follow when the display reports that it is no longer
    // attached.
    connect(m_closeDisplay, &QToolButton::clicked, this, [this] { m_services.display.closeKds(); });
    row->addWidget(m_closeDisplay);
    return box;
}

// The mode keeps its value while no display is open, so it is not enough by itself: with mode
// "kitchen" and nothing attached, both buttons stay unchecked and the close button is hidden.
void KdsExpoPage::showDisplay() {
    const KdsDisplay& display = m_services.display;
    const bool attached = display.attached.value();
    m_customerScreen->setChecked(attached && display.mode.value() == QLatin1String("customer"));
    m_kitchenScreen->setChecked(attached && display.mode.value() == QLatin1String("kitchen"));
    m_closeDisplay->setVisible(attached);
}

void KdsExpoPage::openDisplay(const QString& mode) {
    KdsDisplay& display = m_services.display;
    // The new mode goes out at once, so an open display switches its layout without a new window.
    const QString before = display.mode.value();
    // Listeners hear of the new mode before openKds() runs, which is why the old one was copied
    // first.
    display.mode.setValue(mode);
    const KdsOpenResult result = display.openKds(mode);
    if (!result.opened) {
        // Takes the early change back. If "customer" was set and opening "kitchen" fails, the mode
        // returns to "customer", and the listeners hear that too.
        display.mode.setValue(before);
        AppToast::error(this, t(QStringLiteral("Could not open the external display")));
    } else if (!result.onSecondScreen) {
        // The window did open, so this counts as a success, with advice on how to get it onto
        // another screen.
        AppToast::success(this, t(QStringLiteral("One screen found. Drag that window onto a TV, or connect a second monitor and press again.")));
    }
    showDisplay();  // a click flips a checkable button: put it back to what the display shows
}

// Creates the labels at zero; redraw() fills them in. Served tickets get no figure.
QWidget* KdsExpoPage::counts(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const std::pair<KdsColumn, const char*> shown[] = {
        {KdsColumn::fresh, "New"}, {KdsColumn::preparing, "Cooking"}, {KdsColumn::ready, "Ready"}};
    for (const auto& [column, word] : shown) {
        auto* figure = kdsLabel(QStringLiteral("0"), box, KdsStyle::columnAccent(column), 20, QFont::Bold);
        figure->setObjectName(QStringLiteral("kdsCount_%1").arg(kdsColumnName(column)));
        // The position is the link to redraw(), which reads its own list of columns by the same
        // index. Fresh, preparing, ready must stay in that order in both places.
        m_counts.append(figure);
        row->addWidget(figure);
        row->addWidget(kdsLabel(t(QString::fromLatin1(word)), box, KdsStyle::kMuted, 14, QFont::Normal));
        row->addSpacing(12);
    }
    return box;
}

void KdsExpoPage::showOrderCall() {
    const bool on = m_services.orderCall.value();
    m_orderCall->setToolTip(on ? t(QStringLiteral("Order call on")) : t(QStringLiteral("Order call off")));
    // Copied from the tip each time, so that a screen reader hears the current state and not the
    // one before.
    m_orderCall->setAccessibleName(m_orderCall->toolTip());
    m_orderCall->setIcon(speakerIcon(on ? KdsStyle::kAmber : KdsStyle::kText, on));
}

void KdsExpoPage::showLanguage() {
    const bool hindi = m_services.language.value() == QLatin1String("hi");
    m_language->setText(hindi ? QStringLiteral("हिन्दी") : QStringLiteral("EN"));
    m_language->setToolTip(hindi ? t(QStringLiteral("Announcement in Hindi")) : t(QStringLiteral("Announcement in English")));
    m_language->setAccessibleName(m_language->toolTip());
    // The button shows text and no icon, so its colour has to come from a style sheet.
    m_language->setStyleSheet(QStringLiteral("color: %1;").arg((hindi ? KdsStyle::kAmber : KdsStyle::kText).name()));
}

// Counts the hub's whole list afresh each time and keeps no totals between calls. Two fresh, one
// ready and three served tickets give 2, 0 and 1.
void KdsExpoPage::redraw() {
    const QList<KdsTicket>& tickets = m_services.hub.tickets();
    // The counts take every ticket, whether or not served ones are shown.
    const KdsColumn counted[] = {KdsColumn::fresh, KdsColumn::preparing, KdsColumn::ready};
    for (int i = 0; i < 3; ++i) {
        const auto n = std::count_if(tickets.cbegin(), tickets.cend(),
                                     [column = counted[i]](const KdsTicket& ticket) { return ticket.column == column; });
        m_counts[i]->setText(QString::number(n));
    }
    // The full list goes over together with the flag, which leaves the hiding of served tickets to
    // the view.
    m_columns->setTickets(tickets, m_showServed);
}

// Passes the tickets on again without counting, because served ones are in none of the three
// figures. The flag is stored first, so later redraws keep the choice. The constructor does not
// call this: toolbar() gives the button the look that fits the starting value, false.
void KdsExpoPage::setShowServed(bool on) {
    m_showServed = on;
    m_served->setToolTip(on ? t(QStringLiteral("Hide served")) : t(QStringLiteral("Show served")));
    m_served->setAccessibleName(m_served->toolTip());
    m_served->setIcon(on ? appIcon(AppIconKind::eye, KdsStyle::kGreen, kIconSize)
                         : appIcon(AppIconKind::eyeCrossed, KdsStyle::kText, kIconSize));
    m_columns->setTickets(m_services.hub.tickets(), m_showServed);
}

}  // namespace morvane
