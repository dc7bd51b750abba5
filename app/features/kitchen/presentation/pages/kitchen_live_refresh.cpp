#include "features/kitchen/presentation/pages/kitchen_live_refresh.h"

#include <QPointer>
#include <QVBoxLayout>

namespace morvane {

KitchenLiveRefresh::KitchenLiveRefresh(QWidget* child, Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void KitchenLiveRefresh::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first round goes as soon as the page has been drawn; then the beat keeps going.
    if (!m_next) arm(0);
}

void KitchenLiveRefresh::arm(int ms) {
    m_next = m_services.timers.startOneShot(ms, [this] {
        arm(kEveryMs);
        tick();
    });
}

void KitchenLiveRefresh::tick() {
    if (!isVisible()) return;
    ++m_rounds;
    // Rounds are not queued behind each other: the floor pull folds a second ask into the one
    // running, so a slow pull never runs twice at once.
    round(this);
}

QCoro::Task<> KitchenLiveRefresh::round(KitchenLiveRefresh* self) {
    QPointer<KitchenLiveRefresh> alive(self);
    // The frame keeps its own copy: the page may go while the pull runs.
    const std::function<QCoro::Task<>()> pull = self->m_services.pull;
    if (pull) co_await pull();
    if (!alive || !alive->isVisible()) co_return;
    if (alive->m_services.reload) alive->m_services.reload();
}

}  // namespace morvane
