/*
 * Builds the card for one device group entirely in its constructor, from the group, the history
 * flag and the id of the session being logged out. The card keeps none of these, so a changed
 * state needs a new card. Clicks go out through the three actions the caller supplies; nothing is
 * logged out or expanded here. The header sums up the whole group, and an open history adds one
 * row per session through historyRow.
 */
#include "features/settings/presentation/widgets/device_group_card.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/busy_spinner.h"

namespace morvane {

namespace {

// Plain text is forced because device titles, versions and ids come from data: a label left to
// detect the format could render markup in them.
QLabel* text(const QString& shown, const char* style, QWidget* parent) {
    auto* label = new QLabel(shown, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

QPushButton* textButton(const QString& shown, const char* name, QWidget* parent) {
    auto* button = new QPushButton(shown, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("buttonStyle", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString sessionsText(qsizetype count) {
    // Only 1 takes the singular, so 0 reads "0 sessions".
    return QString::number(count) + (count == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
}

// "Last active" is the last seen time, else the time the session was registered.
const std::optional<QString>& lastActive(const ActiveDevice& session) {
    // Returns a reference into the session, which must outlive its use. The fallback can itself be
    // unset, so the result is passed on as an optional and not unwrapped here.
    return session.lastSeenAt && !session.lastSeenAt->isEmpty() ? session.lastSeenAt : session.createdAt;
}

// `position` counts from 1 and `count` is the size of the whole group; both serve only the
// heading. `logOut` is ignored when the row is busy, as no button is made then.
QWidget* historyRow(const ActiveDevice& session, qsizetype position, qsizetype count, bool busy,
                    std::function<void()> logOut, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("device_session_%1").arg(session.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    // Being current wins over the number. In a group of three where the first is current, the
    // headings read "Current session", "Session 2" and "Session 3"; a lone session that is not
    // current is just "Session".
    const QString title = session.isCurrent ? QStringLiteral("Current session")
                          : count == 1      ? QStringLiteral("Session")
                                            : QStringLiteral("Session %1").arg(position);
    heading->addWidget(text(title, "font-weight: 700; color: #0F172A;", row));
    if (session.isCurrent) {
        QLabel* badge = text(t(QStringLiteral("THIS DEVICE")), "", row);
        badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 1px 6px;"
                                            " font-size: 11px; font-weight: 700;")
                                 .arg(AppPalette::primary().name()));
        heading->addWidget(badge);
    }
    heading->addStretch(1);
    facts->addLayout(heading);
    const auto fact = [&](const QString& label, const std::optional<QString>& time) {
        facts->addWidget(text(label + QStringLiteral(": ") + deviceTimeText(time), "color: #4B5563;", row));
    };
    fact(t(QStringLiteral("Registered")), session.createdAt);
    fact(t(QStringLiteral("Last active")), lastActive(session));
    // Left out when there is no sync time, unlike the two facts above, which are shown in every
    // row.
    if (session.lastSyncAt && !session.lastSyncAt->isEmpty()) fact(t(QStringLiteral("Last sync")), session.lastSyncAt);
    // An id of spaces alone counts as missing and gets no line.
    if (const QString id = session.deviceId.trimmed(); !id.isEmpty()) {
        QLabel* idLine = text(t(QStringLiteral("ID: ")) + id, "color: #9CA3AF; font-size: 12px;", row);
        idLine->setMaximumWidth(420);
        // The text is shortened to the same 420 px as the label's limit, so a long id ends in an
        // ellipsis instead of being cut off mid-letter.
        idLine->setText(idLine->fontMetrics().elidedText(idLine->text(), Qt::ElideRight, 420));
        facts->addWidget(idLine);
    }
    line->addLayout(facts, 1);
    // The spinner takes the button's place, so the same session cannot be logged out again from
    // this row while its request is running.
    if (busy) {
        line->addWidget(new BusySpinner(18, 2, AppPalette::primary(), row), 0, Qt::AlignTop);
    } else {
        QPushButton* button = textButton(t(QStringLiteral("LOG OUT SESSION")), "device_session_log_out", row);
        button->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kError).name()));
        // With the row as context, the connection and the stored callback go away together with
        // the row.
        QObject::connect(button, &QPushButton::clicked, row, std::move(logOut));
        line->addWidget(button, 0, Qt::AlignTop);
    }
    return row;
}

}  // namespace

QString devicePlatformIcon(const QString& platform) {
    // Case and surrounding spaces do not matter, so " Windows " gets the laptop. An empty or
    // unknown platform falls through to the desktop icon.
    const QString name = platform.trimmed().toLower();
    if (name == QLatin1String("android") || name == QLatin1String("ios")) return QStringLiteral("📱");
    if (name == QLatin1String("web")) return QStringLiteral("🌐");
    if (name == QLatin1String("windows") || name == QLatin1String("macos") || name == QLatin1String("linux"))
        return QStringLiteral("💻");
    return QStringLiteral("🖥️");
}

DeviceGroupCard::DeviceGroupCard(const DeviceGroup& group, bool historyOpen, std::optional<std::int64_t> busySession,
                                 Actions actions, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("device_card"));
    // Carries the group's key on the widget, as the object name is the same for every card.
    setProperty("groupKey", group.key);
    const bool current = group.hasCurrent();
    // The selector includes the object name because QLabel and the divider are frames too; a plain
    // QFrame rule would draw the border around each of them.
    setStyleSheet(QStringLiteral("QFrame#device_card { background: white; border: %1px solid %2; border-radius: 12px; }")
                      .arg(current ? 2 : 1)
                      .arg(current ? AppPalette::primary().name() : QStringLiteral("#E5E7EB")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(4);

    // This one session supplies the icon, version and last active time in the header, while the
    // count covers the whole group.
    const ActiveDevice& first = group.primary();
    auto* head = new QHBoxLayout;
    head->addWidget(text(devicePlatformIcon(first.platform), "font-size: 26px;", this), 0, Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    facts->addWidget(text(group.title(), "font-size: 16px; font-weight: 700; color: #0F172A;", this));
    const QString count = sessionsText(group.sessions.size());
    facts->addWidget(text(current ? t(QStringLiteral("This device · ")) + count : count, "color: #4B5563;", this));
    const QString seen = QStringLiteral("Last active: ") + deviceTimeText(lastActive(first));
    // With version 2.1 the line starts "v2.1 · Last active: "; without a version the prefix and
    // the dot are dropped together.
    facts->addWidget(text(first.appVersion.isEmpty() ? seen : u'v' + first.appVersion + QStringLiteral(" · ") + seen,
                          "color: #6B7280;", this));
    head->addLayout(facts, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(current ? text(t(QStringLiteral("Active")), "color: #15803D; font-weight: 700;", this)
                            : text(t(QStringLiteral("Online")), "color: #6B7280;", this),
                    0, Qt::AlignRight);
    // One session being logged out makes the whole group busy, which removes the header's button.
    // In the history only that session shows a spinner, and the others keep their buttons. With no
    // busy session the search is skipped.
    const bool busy = busySession && std::ranges::any_of(group.sessions, [&](const ActiveDevice& s) {
                          return s.id == *busySession;
                      });
    if (busy) {
        side->addWidget(new BusySpinner(18, 2, AppPalette::primary(), this), 0, Qt::AlignRight);
    } else {
        QPushButton* logOut = textButton(t(QStringLiteral("LOG OUT")), "device_log_out", this);
        // `actions` is the constructor's own copy, so its callbacks can be moved out, each one
        // once.
        connect(logOut, &QPushButton::clicked, this, std::move(actions.logOutDevice));
        side->addWidget(logOut, 0, Qt::AlignRight);
    }
    head->addLayout(side);
    column->addLayout(head);

    QPushButton* toggle = textButton(historyOpen ? t(QStringLiteral("Hide history")) : t(QStringLiteral("Show history")),
                                     "device_history", this);
    connect(toggle, &QPushButton::clicked, this, std::move(actions.toggleHistory));
    column->addWidget(toggle, 0, Qt::AlignLeft);
    // Everything below belongs to the open history, so a closed card ends with the toggle.
    if (!historyOpen) return;

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    column->addWidget(divider);
    column->addWidget(text(t(QStringLiteral("HISTORY")), "color: #6B7280; font-size: 12px; font-weight: 700;", this));
    for (qsizetype i = 0; i < group.sessions.size(); ++i) {
        const ActiveDevice& session = group.sessions[i];
        // The session is captured by value because `group` is only borrowed for the constructor,
        // while the click comes later. The callback is copied, not moved, since every row needs
        // its own. An unset busySession equals no id.
        column->addWidget(historyRow(session, i + 1, group.sessions.size(), busySession == session.id,
                                     [logOut = actions.logOutSession, session] { logOut(session); }, this));
    }
}

}  // namespace morvane
