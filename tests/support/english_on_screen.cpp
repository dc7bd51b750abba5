#include "tests/support/english_on_screen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>

#include "tests/support/words_kept_in_every_language.h"

namespace morvane::test {

namespace {

// Beside the program's words kept in every language: the rig's shop, items and owner, and the
// names of systems a screen names.
const QStringList kNamesKeptInEveryLanguage = {
    // The shop's name as a receipt writes it too, in capitals.
    QStringLiteral("Ganesh Stores"),
    QStringLiteral("GANESH STORES"),
    QStringLiteral("Tata Salt 1 kg"),
    QStringLiteral("Red Label Tea 250 g"),
    QStringLiteral("Grocery"),
    QStringLiteral("owner"),
    QStringLiteral("Windows"),
    QStringLiteral("CUPS"),
    QStringLiteral("MAC"),
};

QString plainText(const QString& text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// What a person reads off `widget` itself, its children left for their own turn.
QStringList readOff(const QWidget& widget) {
    QStringList texts{widget.accessibleName(), widget.accessibleDescription()};
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) texts << plainText(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) texts << button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        texts << (field->text().isEmpty() ? field->placeholderText() : field->text());
    if (const auto* choice = qobject_cast<const QComboBox*>(&widget)) {
        for (int i = 0; i < choice->count(); ++i) texts << choice->itemText(i);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget); view && view->model()) {
        const QAbstractItemModel& model = *view->model();
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.headerData(column, Qt::Horizontal).toString();
        // The rows a person sees first; a report of a long history has many more of the same kind.
        for (int row = 0; row < std::min(model.rowCount(), 20); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                texts << model.index(row, column).data().toString();
    }
    return texts;
}

}  // namespace

bool holdsEnglish(QString text, const QStringList& alsoKept) {
    for (const QStringList* names : {&kNamesKeptInEveryLanguage, &wordsKeptInEveryLanguage(), &alsoKept})
        for (const QString& name : *names) text.replace(name, QStringLiteral(" "));
    // A key name such as F2 or F12 is no word.
    static const QRegularExpression keyName(QStringLiteral("\\bF\\d{1,2}\\b"));
    text.remove(keyName);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

QStringList englishShown(QWidget& root, const QStringList& alsoKept) {
    QStringList found;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible()) continue;
        for (const QString& read : readOff(*widget)) {
            const QString text = read.simplified();
            if (!text.isEmpty() && holdsEnglish(text, alsoKept) && !found.contains(text)) found << text;
        }
    }
    return found;
}

}  // namespace morvane::test
