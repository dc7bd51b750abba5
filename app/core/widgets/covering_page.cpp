#include "core/widgets/covering_page.h"

#include <QEvent>
#include <QWidget>

namespace morvane {

namespace {

// Lives with the page: keeps it over the whole of its host.
class HostSize final : public QObject {
public:
    HostSize(QWidget* page, QWidget* host) : QObject(page), m_page(page) { host->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_page->setGeometry(static_cast<QWidget*>(watched)->rect());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_page;  // the parent
};

}  // namespace

void showCovering(QWidget* page, QWidget* host) {
    page->setParent(host);
    // A plain widget draws no background of its own: without this the page below shows through.
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    new HostSize(page, host);
    page->setGeometry(host->rect());
    page->raise();
    page->show();
}

}  // namespace morvane
