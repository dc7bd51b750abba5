// A PulseAudio server and a speech-dispatcher of the test program's own, in a folder of their own:
// the sound goes to a null sink whose monitor a test records, and nothing of the machine's sound
// or speech services is used or changed. Started at the first use, stopped when the tests end.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>

namespace morvane::test {

class PrivateSoundServer final {
public:
    static constexpr int kRate = 16'000;  // of recordings, mono

    // Points this program's sound and speech at the private servers (PULSE_SERVER,
    // SPEECHD_ADDRESS) before anything of Qt's sound or speech starts. Throws std::runtime_error
    // saying why when pulseaudio or speech-dispatcher cannot start.
    static const PrivateSoundServer& shared();

    QString sinkName() const { return QStringLiteral("morvane_test"); }
    QString folder() const { return m_folder; }

private:
    friend class PrivateSoundEnvironment;
    QString m_folder;
};

// The sink's monitor recorded (parec) while it lives, as 16-bit samples at kRate.
class SinkRecording final {
public:
    // Returns once sound flows from the monitor; throws when parec cannot start.
    explicit SinkRecording(const PrivateSoundServer& server);
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    // What came so far, and how many seconds of it.
    QList<qint16> samples();
    double seconds();

private:
    QProcess m_parec;
    QByteArray m_bytes;
};

}  // namespace morvane::test
