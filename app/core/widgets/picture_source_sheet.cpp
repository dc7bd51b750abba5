/*
 * Builds an action sheet from picture choices and turns the chosen action's key back into a
 * choice.
 */
#include "core/widgets/picture_source_sheet.h"

namespace morvane {

namespace {

std::vector<ActionSheet::Action> actionsOf(const std::vector<PictureSourceSheet::Option>& options) {
    std::vector<ActionSheet::Action> actions;
    // The key is the choice's number as text, so gallery travels as "2". An empty key stays free
    // to mean that nothing was chosen.
    for (const PictureSourceSheet::Option& option : options)
        actions.push_back({QString::number(static_cast<int>(option.choice)), option.icon, option.label,
                           option.objectName, option.destructive});
    return actions;
}

}  // namespace

PictureSourceSheet::PictureSourceSheet(QWidget* host, const QString& title, const std::vector<Option>& options)
    : ActionSheet(host, title, actionsOf(options)) {
    setObjectName(QStringLiteral("pictureSourceSheet"));
    connect(this, &ActionSheet::chosen, this, [this](const QString& key) {
        emit finished(key.isEmpty() ? Choice::none : static_cast<Choice>(key.toInt()));
    });
}

}  // namespace morvane
