/*
 * Shows one checkable tile for each entry of kLanguages. A click sets the language in
 * AppLanguageSettings, and redraw(), called by the settings' listener and by the click itself,
 * writes the texts again and marks the current tile. Because the page stays open while the
 * language changes, its texts are looked up anew in redraw() and not just once in the constructor.
 */
#include "features/settings/presentation/pages/app_language_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_text_colors.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/choice_page_bar.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"

namespace morvane {

namespace {

struct Language {
    AppLang lang;
    const char* ownName;      // as written, in every language
    const char* englishName;  // looked up
};

// The order matters: redraw() pairs tile i with entry i, and the tiles are created by walking this
// same array.
const Language kLanguages[] = {
    {AppLang::en, "English", "English"},
    {AppLang::hi, "हिन्दी", "Hindi"},
    {AppLang::mr, "मराठी", "Marathi"},
};

// The mark of a tile that is not chosen. At size 26 the ellipse is 20 wide and starts at 3; half
// of the 2 pixel pen falls outside it, which leaves 2 clear pixels at each edge. The fill is
// needed because a new QPixmap has undefined content.
QPixmap emptyCircle(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9C, 0xA3, 0xAF), 2));
    painter.drawEllipse(QRectF(3, 3, size - 6, size - 6));
    return pixmap;
}

}  // namespace

AppLanguagePage::AppLanguagePage(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appLanguagePage"));
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("App language")), std::move(onBack), 10);
    m_bar = frame.bar;
    // Kept so that redraw() can translate the title again. findChild gives null when the bar has
    // no such label, hence the check there.
    m_title = m_bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    QWidget* body = frame.column->parentWidget();
    m_lines = new QLabel(body);
    m_lines->setObjectName(QStringLiteral("app_language_lines"));
    m_lines->setWordWrap(true);
    m_lines->setStyleSheet(QStringLiteral("color: #374151;"));
    frame.column->addWidget(m_lines);

    for (const Language& language : kLanguages) {
        auto* tile = new QPushButton(body);
        // The name also serves as the selector in the tile's style sheet, so each tile needs its
        // own.
        tile->setObjectName(QStringLiteral("app_language_") + language.lang.code());
        // The chosen language is the checked card, which a screen reader says of it.
        tile->setCheckable(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(72);
        auto* cells = new QHBoxLayout(tile);
        cells->setContentsMargins(18, 10, 18, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* own = new QLabel(QString::fromUtf8(language.ownName), tile);
        own->setObjectName(QStringLiteral("languageOwnName"));
        auto* english = new QLabel(tile);
        english->setObjectName(QStringLiteral("languageEnglishName"));
        // The untranslated word stays in a property because the label's text is overwritten with
        // its translation. Looking up the shown text instead would lose the key after the first
        // change of language.
        english->setProperty("english", QString::fromUtf8(language.englishName));
        texts->addWidget(own);
        texts->addWidget(english);
        cells->addLayout(texts, 1);
        auto* mark = new QLabel(tile);
        mark->setObjectName(QStringLiteral("languageMark"));
        cells->addWidget(mark);
        // The labels cover much of the tile; mouse events pass through them so that a press there
        // reaches the button.
        for (QLabel* l : {own, english, mark}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        const AppLang lang = language.lang;
        connect(tile, &QPushButton::clicked, this, [this, lang] {
            AppLanguageSettings::setLanguage(lang);
            redraw();  // the click toggled the check; a second click on the chosen card keeps it
        });
        frame.column->addWidget(tile);
        m_tiles.append(tile);
    }
    frame.column->addStretch(1);

    m_listener = AppLanguageSettings::listenable().addListener([this] { redraw(); });
    redraw();
}

// Without this a later language change would call redraw() on a destroyed page.
AppLanguagePage::~AppLanguagePage() { AppLanguageSettings::listenable().removeListener(m_listener); }

// Can be run any number of times: it derives everything from the current language and the stored
// source words, not from what was shown before.
void AppLanguagePage::redraw() {
    if (m_title) m_title->setText(t(QStringLiteral("App language")));
    m_lines->setText(t(QStringLiteral("Menus, buttons, and bills use this language.")) + QLatin1Char('\n') +
                     t(QStringLiteral("Tap a language to apply it now.")));
    const AppLang current = AppLanguageSettings::current();
    const QString accent = AppPalette::text().primary.name();
    for (int i = 0; i < m_tiles.size(); ++i) {
        QPushButton* tile = m_tiles[i];
        const bool selected = kLanguages[i].lang == current;
        auto* english = tile->findChild<QLabel*>(QStringLiteral("languageEnglishName"));
        english->setText(t(english->property("english").toString()));
        tile->setChecked(selected);
        const QString own = QString::fromUtf8(kLanguages[i].ownName);
        // A screen reader hears both names unless they are equal. With the words left in English,
        // the second tile reads "हिन्दी, Hindi" and the first just "English".
        tile->setAccessibleName(english->text() == own ? own : own + QStringLiteral(", ") + english->text());
        tile->findChild<QLabel*>(QStringLiteral("languageMark"))
            ->setPixmap(selected ? appIcon(AppIconKind::checkCircle, AppPalette::primary(), 26).pixmap(26, 26)
                                 : emptyCircle(26));
        // The multi-argument arg() fills all the places in one pass, and %1 is used three times.
        // The name in each selector keeps the rules to this tile; the chosen one gets a 2px border
        // in the primary colour, the others 1px in grey.
        tile->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background: #FFFFFF; border: %2 solid %3; border-radius: 12px; }"
                           "QPushButton#%1 QLabel#languageOwnName { font-size: 19px; font-weight: 800; color: %4; }"
                           "QPushButton#%1 QLabel#languageEnglishName { font-size: 12px; color: #4B5563; }")
                .arg(tile->objectName(), selected ? QStringLiteral("2px") : QStringLiteral("1px"),
                     selected ? AppPalette::primary().name() : QStringLiteral("#E5E7EB"),
                     selected ? accent : QStringLiteral("#1F2937")));
    }
    QEvent changed(QEvent::StyleChange);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(m_bar, &changed);
}

}  // namespace morvane
