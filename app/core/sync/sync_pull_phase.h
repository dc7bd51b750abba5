// Which section of data a running pull is writing, for list screens that show placeholders meanwhile.
#pragma once

#include <QObject>

namespace morvane {

enum class SyncPullSection { idle, items, bills, stock, customers, other };

// One lives for the process: the pull moves it and returns it to idle, the screens listen.
class SyncPullPhase final : public QObject {
    Q_OBJECT

public:
    explicit SyncPullPhase(QObject* parent = nullptr) : QObject(parent) {}
    Q_DISABLE_COPY_MOVE(SyncPullPhase)

    SyncPullSection section() const { return m_section; }

    // Listeners hear of a change only; showing the section already shown tells nobody.
    void show(SyncPullSection section);

signals:
    void sectionChanged(morvane::SyncPullSection section);

private:
    SyncPullSection m_section = SyncPullSection::idle;
};

}  // namespace morvane
