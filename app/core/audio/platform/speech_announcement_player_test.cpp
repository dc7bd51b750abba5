// What a counter hears: an announcement played on a sound server of the test's own, recorded from
// its sink, holds the ring's tones and then speech, in English and in Hindi.
#include "core/audio/platform/speech_announcement_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/audio/qr_order_announce.h"
#include "core/audio/windows_order_announcer.h"
#include "core/utils/timer_source.h"
#include "tests/support/private_sound_server.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using test::PrivateSoundServer;

constexpr int kWindow = PrivateSoundServer::kRate / 50;  // 20 ms
constexpr double kRingTones[] = {1319, 1568, 2093};     // the ring's three notes, in Hz

enum class Heard { silence, ring, speech };

// The share of the window's energy at `hz` (Goertzel): near 1 for a pure tone of that pitch.
double toneShare(const qint16* x, double hz) {
    const double w = 2 * std::numbers::pi * hz / PrivateSoundServer::kRate;
    double s1 = 0, s2 = 0, energy = 0;
    for (int i = 0; i < kWindow; ++i) {
        const double s = x[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += double(x[i]) * x[i];
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? power / (energy * kWindow / 2) : 0;
}

QList<Heard> listen(const QList<qint16>& samples) {
    QList<Heard> heard;
    for (qsizetype at = 0; at + kWindow <= samples.size(); at += kWindow) {
        const qint16* x = samples.constData() + at;
        double energy = 0;
        for (int i = 0; i < kWindow; ++i) energy += double(x[i]) * x[i];
        if (std::sqrt(energy / kWindow) < 300) {
            heard.append(Heard::silence);
            continue;
        }
        double share = 0;
        for (const double hz : kRingTones) share = std::max(share, toneShare(x, hz));
        heard.append(share > 0.6 ? Heard::ring : Heard::speech);
    }
    return heard;
}

TEST(AnnouncementSound, AnOrderIsHeardAsTheRingAndThenItsWords) {
    const PrivateSoundServer& server = PrivateSoundServer::shared();
    test::SinkRecording recording(server);
    SpeechAnnouncementPlayer player;
    QrOrderAnnounce announceSwitch{[] { return std::nullopt; }, [] { return QString(); }};
    announceSwitch.setEnabled(true);
    WindowsOrderAnnouncer announcer(player, QtTimerSource::instance(), announceSwitch);
    struct Case {
        QString text;
        bool hindi;
    };
    for (const Case& c : {Case{"New order. 2 Masala Dosa, 1 Tea. Table 5.", false},
                          Case{"नया ऑर्डर। 2 Masala Dosa, 1 Tea। टेबल 5।", true}}) {
        SCOPED_TRACE(c.text.toStdString());
        const qsizetype from = recording.samples().size();
        test::finish(announcer.announce(c.text, c.hindi));
        // What was still on its way through the server when the speech ended.
        const double end = recording.seconds();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recording.seconds() > end + 0.3; }, 10'000));
        const QList<Heard> heard = listen(recording.samples().mid(from));
        const qsizetype firstRing = heard.indexOf(Heard::ring);
        ASSERT_GE(firstRing, 0) << "no ring";
        EXPECT_GE(heard.count(Heard::ring), 10) << "under 0.2 s of ring";
        const qsizetype lastRing = heard.lastIndexOf(Heard::ring);
        // A spoken order of a few words lasts well over half a second.
        EXPECT_GE(heard.mid(lastRing).count(Heard::speech), 25) << "no words after the ring";
    }
}

}  // namespace
}  // namespace morvane
