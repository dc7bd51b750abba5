/*
 * Draws one settings entry as a card or a list row and turns a finished tap into a call of
 * m_onTap. The card flag is fixed at construction and decides sizes and margins; colour and
 * divider may change later, and each change has restyle() build the whole style sheet again. Title
 * and subtitle are kept as plain QLabel pointers but are one-line labels inside, so their text is
 * set and read through casts. The mouse handlers pass their events to m_tap, which decides at the
 * release whether it was a tap.
 */
#include "features/settings/presentation/widgets/settings_row.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace morvane {

namespace {

// A label of one line that cuts its text with an ellipsis to the width it is given, and shows
// the whole text as its tip when it had to.
class OneLineLabel final : public QLabel {
public:
    explicit OneLineLabel(const QString& text, QWidget* parent) : QLabel(parent), m_text(text) {
        setTextFormat(Qt::PlainText);
        // Ignored lets the layout set the width whatever the text asks for. Otherwise a cut text
        // would ask for less room, and fitting it during a resize could set off another one.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
        fit();
    }
    void setWholeText(const QString& text) {
        m_text = text;
        fit();
    }
    const QString& wholeText() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) fit();  // the style sheet's font came after the text
    }

private:
    void fit() {
        // The cut starts from m_text and not from the shown text, so a label that grows wider gets
        // its words back. The width is held to at least 1.
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(width(), 1));
        setText(shown);
        // An empty tip clears the one left from a narrower width.
        setToolTip(shown == m_text ? QString() : m_text);
    }

    QString m_text;
};

}  // namespace

SettingsRow::SettingsRow(const QString& key, const QString& icon, const QString& title, QWidget* parent, bool card)
    : QFrame(parent), m_card(card) {
    setObjectName(key);
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    // The height of 88 less the two margins of 12 leaves 64, the side of a card's icon; change
    // these together.
    if (card) setFixedHeight(kCardHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(card ? 12 : 16, card ? 12 : 10, card ? 14 : 16, card ? 12 : 10);
    row->setSpacing(card ? 12 : 14);
    if (!icon.isEmpty()) {
        m_icon = new QLabel(icon, this);
        m_icon->setObjectName(QStringLiteral("settingsRowIcon"));
        m_icon->setAlignment(Qt::AlignCenter);
        m_icon->setFixedSize(card ? 64 : 44, card ? 64 : 44);
        row->addWidget(m_icon);
    }
    auto* texts = m_texts = new QVBoxLayout;
    texts->setSpacing(3);
    // This stretch and its twin below centre the texts, so a title alone sits in the middle while
    // the subtitle is hidden.
    texts->addStretch(1);
    m_title = new OneLineLabel(title, this);
    m_title->setObjectName(QStringLiteral("settingsRowTitle"));
    m_subtitle = new OneLineLabel({}, this);
    m_subtitle->setObjectName(QStringLiteral("settingsRowSubtitle"));
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_chevron = new QLabel(QStringLiteral("›"), this);
    m_chevron->setObjectName(QStringLiteral("settingsRowChevron"));
    row->addWidget(m_chevron);
    restyle();
}

void SettingsRow::restyle() {
    // A card has its frame whatever m_divider says; the divider matters only in the list layout.
    const QString frame = m_card ? QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 14px; }"
                                                  "#%1:hover { border-color: #CBD5E1; }")
                                 : m_divider ? QStringLiteral("#%1 { background: #FFFFFF; border-bottom: 1px solid #EEF0F3; }")
                                             : QStringLiteral("#%1 { background: #FFFFFF; }");
    // Both halves number their places from %1, so each is filled in before they are joined.
    setStyleSheet(frame.arg(objectName()) +
                  QStringLiteral("#settingsRowIcon { background: #F1F5F9; border-radius: 12px; font-size: %1px; }"
                                 "#settingsRowTitle { font-size: 15px; font-weight: 700; color: %2; }"
                                 "#settingsRowSubtitle { font-size: 12px; color: #6B7280; }"
                                 "#settingsRowTitle:disabled, #settingsRowSubtitle:disabled { color: #9CA3AF; }"
                                 "#settingsRowChevron { font-size: 22px; color: #9CA3AF; }")
                      .arg(m_card ? 28 : 22)
                      .arg(m_titleColor.name()));
}

void SettingsRow::setSubtitle(const QString& text) {
    // The cast holds because the constructor makes both labels as OneLineLabel and nothing
    // replaces them.
    static_cast<OneLineLabel*>(m_subtitle)->setWholeText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QString SettingsRow::titleText() const { return static_cast<OneLineLabel*>(m_title)->wholeText(); }

QString SettingsRow::subtitleText() const { return static_cast<OneLineLabel*>(m_subtitle)->wholeText(); }

void SettingsRow::setTrailing(QWidget* control) {
    m_chevron->hide();
    // A switch or a button at the end of a row is read out by the row's title.
    if (control->accessibleName().isEmpty()) control->setAccessibleName(titleText());
    // The hidden chevron stays the last item and the control goes in before it: with icon, texts
    // and chevron the count is 3 and the control lands at 2. A second control would stand to the
    // right of the first.
    static_cast<QHBoxLayout*>(layout())->insertWidget(layout()->count() - 1, control);
}

void SettingsRow::setSubtitleControl(QWidget* control) {
    m_chevron->hide();
    // The place is read before the subtitle is taken out, so the new line lands under the title
    // and above the lower stretch. Call this once per row: afterwards the subtitle sits in the
    // inner line and m_texts no longer finds it.
    const int at = m_texts->indexOf(m_subtitle);
    m_texts->removeWidget(m_subtitle);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(m_subtitle, 1);
    line->addWidget(control);
    m_texts->insertLayout(at, line);
}

void SettingsRow::setIconPicture(const QIcon& icon) {
    // A row made without a symbol has no icon label, so the picture is ignored there.
    if (!m_icon) return;
    const int side = m_card ? 34 : 26;
    m_icon->setPixmap(icon.pixmap(side, side));
}

void SettingsRow::setTitleColor(const QColor& color) {
    m_titleColor = color;
    restyle();
}

void SettingsRow::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

// Showing the chevron after setTrailing() or setSubtitleControl() brings it back beside their
// control.
void SettingsRow::setChevron(bool shown) { m_chevron->setVisible(shown); }

void SettingsRow::setDivider(bool shown) {
    m_divider = shown;
    restyle();
}

void SettingsRow::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QFrame::mousePressEvent(event);
}

void SettingsRow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    // The base class is left out because QWidget answers a double click by calling
    // mousePressEvent(), which would report a fresh press to m_tap.
    event->ignore();
}

// A row acts on a tap of its own only: the second half of a double click that opened a page lands
// on the row the page put under the pointer, and would flip its switch.
void SettingsRow::mouseReleaseEvent(QMouseEvent* event) {
    // release() is asked first, so m_tap hears of the release even when the row has no action.
    if (m_tap.release(*event, *this) && m_onTap) m_onTap();
}

}  // namespace morvane
