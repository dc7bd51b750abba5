// The dialog of a kitchen or bar printer's item groups: a tick for each category the shop uses,
// ticked where the printer takes it, whatever the letter case.
#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>

namespace morvane {

class ItemGroupsDialog final : public QDialog {
    Q_OBJECT

public:
    // `choices` in the order shown; `taken` the printer's categories.
    ItemGroupsDialog(const QString& printerName, const QStringList& choices, const QStringList& taken,
                     QWidget* parent = nullptr);

    // The choices, in their order, whose lower-case form is ticked.
    QStringList chosen() const;

private:
    QStringList m_choices;
    QSet<QString> m_ticked;  // lower case
};

}  // namespace morvane
