// The pull phase tells its listeners of changes only.
#include "core/sync/sync_pull_phase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(SyncPullPhase, ShowTellsListenersOnlyWhenTheSectionChanges) {
    SyncPullPhase phase;
    QSignalSpy spy(&phase, &SyncPullPhase::sectionChanged);
    EXPECT_EQ(phase.section(), SyncPullSection::idle);

    // A new phase is already idle, so this call is no change and must send nothing.
    phase.show(SyncPullSection::idle);
    EXPECT_EQ(spy.count(), 0);

    phase.show(SyncPullSection::items);
    phase.show(SyncPullSection::items);
    phase.show(SyncPullSection::bills);
    // Three calls make two changes, since the second `items` repeats the first. ASSERT ends the
    // test on any other count, because at(1) below needs a second record.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<SyncPullSection>(), SyncPullSection::items);
    EXPECT_EQ(spy.at(1).at(0).value<SyncPullSection>(), SyncPullSection::bills);
    EXPECT_EQ(phase.section(), SyncPullSection::bills);
}

}  // namespace
}  // namespace morvane
