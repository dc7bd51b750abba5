/*
 * Drives PosSoundService with a clock moved by hand and an output that makes no noise but notes
 * its calls. The service owns that output, so the notes go into a Heard which the test keeps and
 * the output only refers to. The test also puts errors there between calls, which makes set-up or
 * playing fail and recover under a running service.
 */
#include "core/sound/pos_sound_service.h"

#include <gtest/gtest.h>

#include <QList>

#include "tests/support/fake_clock.h"
#include "tests/support/logged_messages.h"

namespace morvane {
namespace {

// What came out, in order; the system click is noted as nothing played.
struct Heard {
    QList<std::optional<PosSound>> sounds;
    std::optional<QString> setUpError;
    std::optional<QString> playError;
    // Counts every attempt, failed ones too.
    int setUps = 0;
};

class RecordingOutput final : public SoundOutput {
public:
    // `heard` has to outlive the service that owns this output, so the tests declare it first.
    explicit RecordingOutput(Heard& heard) : m_heard(heard) {}
    std::optional<QString> setUp() override {
        ++m_heard.setUps;
        return m_heard.setUpError;
    }
    std::optional<QString> play(PosSound sound) override {
        // A failed play is not noted, so an empty entry in the list can only come from
        // systemClick().
        if (m_heard.playError) return m_heard.playError;
        m_heard.sounds.append(sound);
        return std::nullopt;
    }
    void systemClick() override { m_heard.sounds.append(std::nullopt); }

private:
    Heard& m_heard;
};

TEST(PosSoundServiceTest, EachSoundDropsRepeatsInsideItsOwnGap) {
    struct Step {
        std::int64_t atMs;
        PosSound sound;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QList<std::optional<PosSound>> heard;
    };
    // The gap is 35 ms for click and remove, each counted by itself, and 1800 ms for the chime.
    // Only a shorter distance is dropped: 1700 < 1800 is, 1800 is not. In the last case the click
    // at 40 is measured from 0, not from the dropped one at 20, so 40 >= 35 plays.
    const Case cases[] = {
        {"clicks 20 ms apart", {{0, PosSound::click}, {20, PosSound::click}}, {PosSound::click}},
        {"clicks 40 ms apart", {{0, PosSound::click}, {40, PosSound::click}}, {PosSound::click, PosSound::click}},
        {"click then remove 10 ms later",
         {{0, PosSound::click}, {10, PosSound::remove}},
         {PosSound::click, PosSound::remove}},
        {"chimes at 0 and 1.7 s", {{0, PosSound::chime}, {1700, PosSound::chime}}, {PosSound::chime}},
        {"chimes at 0 and 1.8 s", {{0, PosSound::chime}, {1800, PosSound::chime}}, {PosSound::chime, PosSound::chime}},
        // The dropped one does not move the gap on.
        {"three clicks 20 ms apart",
         {{0, PosSound::click}, {20, PosSound::click}, {40, PosSound::click}},
         {PosSound::click, PosSound::click}},
    };
    for (const Case& c : cases) {
        Heard heard;
        // Time 0 is no special value: until a sound is accepted its last time is an empty
        // optional, so a first step at 0 always passes.
        test::FakeClock clock(0);
        PosSoundService service(std::make_unique<RecordingOutput>(heard), clock);
        service.init();
        for (const Step& step : c.steps) {
            clock.setNowMs(step.atMs);
            switch (step.sound) {
            case PosSound::click: service.playItemClick(); break;
            case PosSound::remove: service.playItemRemove(); break;
            case PosSound::chime: service.playDashboardChime(); break;
            }
        }
        EXPECT_EQ(heard.sounds, c.heard) << c.name;
    }
}

TEST(PosSoundServiceTest, AMissingOutputStaysSilentAndIsTriedAgainAtTheNextSound) {
    Heard heard;
    heard.setUpError = QStringLiteral("no audio output");
    test::FakeClock clock(0);
    PosSoundService service(std::make_unique<RecordingOutput>(heard), clock);
    {
        const test::LoggedMessages logged;
        service.init();
        service.playItemClick();
        clock.advance(100);
        service.playItemRemove();
        // Said once, in the shop's words, however often it is tried.
        EXPECT_EQ(logged.lines(),
                  QStringList{"The counter's sounds are off: this computer has no sound output to play them on."});
    }
    EXPECT_TRUE(heard.sounds.isEmpty());  // no system click without an output either

    // The output comes back under the same service, with no call to init() by the test.
    heard.setUpError.reset();
    clock.advance(100);
    // The click that failed at 0 ms held its gap as well; at 200 ms this one is well past it.
    service.playItemClick();
    EXPECT_EQ(heard.sounds, (QList<std::optional<PosSound>>{PosSound::click}));
    clock.advance(100);
    service.playItemClick();
    // Three failed tries, by init(), the click and the remove, then the one that worked; the last
    // click found the service ready.
    EXPECT_EQ(heard.setUps, 4);  // set up once it worked, never again
}

TEST(PosSoundServiceTest, AFailedClickFallsBackToTheSystemClickButAFailedChimeStaysSilent) {
    Heard heard;
    test::FakeClock clock(0);
    PosSoundService service(std::make_unique<RecordingOutput>(heard), clock);
    heard.playError = QStringLiteral("cannot load");
    // Without a call to init(), the first sound sets the output up itself. All three come at 0 ms
    // and none is dropped, since each kind keeps its own gap.
    service.playItemClick();
    service.playItemRemove();
    service.playDashboardChime();
    EXPECT_EQ(heard.sounds, (QList<std::optional<PosSound>>{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace morvane
