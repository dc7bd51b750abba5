// The saved labels: each opens in the editor, and is renamed, duplicated or deleted from its
// menu; "New label" starts a blank one, "Templates" the sticker catalogue. Opening the list runs
// a sync so the labels the shop's admin pushed arrive; a pull runs a forced one.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/label_print/domain/label_print_template.h"

class QVBoxLayout;

namespace morvane {

class Clock;
class LabelPrintStore;

class LabelPrintPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        LabelPrintStore& store;  // store and clock outlive the page
        const Clock& clock;
        PageNavigation navigation;
        // A sync that is not forced; its result is not looked at.
        std::function<QCoro::Task<>()> sync;
        PullToRefreshServices refresh;
    };

    explicit LabelPrintPage(Setup setup, QWidget* parent = nullptr);

    const std::vector<LabelPrintTemplate>& templates() const { return m_templates; }
    // Reads the saved list again.
    void reload();

private:
    void open(const LabelPrintTemplate& label);
    void act(const LabelPrintTemplate& label, const QString& action);
    void openCatalogue();
    QCoro::Task<> pullAdminLabels();

    Setup m_setup;
    std::vector<LabelPrintTemplate> m_templates;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
