/*
 * Checks, through the lines LoggedMessages collects, which messages get past the filter while it
 * stands and after it has gone.
 */
#include "core/logging/toolkit_messages_dropped.h"

#include <gtest/gtest.h>

#include "tests/support/logged_messages.h"

namespace morvane {
namespace {

TEST(ToolkitMessagesDropped, OnlyTheNamedMessagesAndOnlyWhileItStandsAreDropped) {
    const test::LoggedMessages logged;
    {
        const ToolkitMessagesDropped quiet({"PulseAudioService:", "qt.multimedia:"});
        qWarning("PulseAudioService: pa_context_connect() failed");
        qWarning("The printer did not answer");
        // Only the beginning is compared, so the same words further in do not drop this line.
        qWarning("A line about PulseAudioService: in the middle");
    }
    qWarning("PulseAudioService: pa_context_connect() failed");
    EXPECT_EQ(logged.lines(), (QStringList{"The printer did not answer", "A line about PulseAudioService: in the middle",
                                           "PulseAudioService: pa_context_connect() failed"}));
}

}  // namespace
}  // namespace morvane
