#include "tests/support/nameless_controls.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace morvane::test {
namespace {

// A name of glyphs alone ("⋮", "−", "+") is read out as the glyphs' names, which say nothing of
// what the control does.
bool saysAWord(const QString& name) {
    static const QRegularExpression kLetterOrDigit(QStringLiteral("[\\p{L}\\p{N}]"));
    return kLetterOrDigit.match(name).hasMatch();
}

void collectNameless(QAccessibleInterface* object, QStringList& nameless, int depth = 0) {
    if (!object || !object->isValid() || depth > 60) return;
    const QAccessible::State state = object->state();
    if (state.invisible || state.offscreen) return;
    // A description is read after the name, as a hint, and a reader says nothing of a control
    // that has only that: the focus lands on a control that goes unnamed.
    if (state.focusable && !state.disabled && !saysAWord(object->text(QAccessible::Name))) {
        QObject* widget = object->object();
        nameless.append(QStringLiteral("%1 %2 (%3) %4")
                            .arg(int(object->role()))
                            .arg(widget ? widget->objectName() : QString(),
                                 widget ? QString::fromLatin1(widget->metaObject()->className()) : QString(),
                                 object->text(QAccessible::Description)));
    }
    for (int i = 0; i < object->childCount(); ++i) collectNameless(object->child(i), nameless, depth + 1);
}

}  // namespace

QStringList namelessControlsOnShow(QWidget& root) {
    QTest::qWait(0);
    QStringList nameless;
    collectNameless(QAccessible::queryAccessibleInterface(&root), nameless);
    return nameless;
}

}  // namespace morvane::test
