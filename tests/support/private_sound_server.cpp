/*
 * Runs a private pulseaudio and a speech-dispatcher for the test program and records what reaches
 * the null sink. The first use of shared() starts both servers in one temporary folder, pulseaudio
 * first because the speech service is pointed at its socket, and then directs this program's
 * environment to them. A SinkRecording runs parec on the sink's monitor; seconds() moves the
 * received bytes into a buffer, and samples() decodes that buffer.
 */
#include "tests/support/private_sound_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <sys/prctl.h>

#include <csignal>
#include <stdexcept>

namespace morvane::test {

namespace {

// The limit for one wait, not for the whole start: the environment's constructor has four such
// waits, so it can take up to a minute before it gives up.
constexpr int kStartMs = 15'000;

// A server left behind by a test program that died would hold its sockets for good.
void endWithParent(QProcess& process) {
    // Has to be set before start(): the modifier runs in the child between fork and exec, and the
    // setting survives the exec. Code in it must be limited to calls allowed in a freshly forked
    // process. Linux ties the signal to the end of the thread that started the child.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// espeak-ng's data with only the English and Hindi voices and none of their variants: with all
// of them the speech service lists some 13,000 voices, which Qt's speech module reads at every
// start, for seconds.
void makeTwoVoices(const QDir& into) {
    // The first folder that holds phondata is used. When neither does, nothing is created, and the
    // constructor then leaves ESPEAK_DATA_PATH alone.
    for (const char* installed : {"/usr/lib/x86_64-linux-gnu/espeak-ng-data", "/usr/share/espeak-ng-data"}) {
        const QDir data(QString::fromLatin1(installed));
        if (!data.exists(QStringLiteral("phondata"))) continue;
        // The language folders must exist before the links below, since making a link does not
        // create its parent folder. The voices folder stays empty, which is what leaves the
        // variants out.
        into.mkpath(QStringLiteral("espeak-ng-data/lang/gmw"));
        into.mkpath(QStringLiteral("espeak-ng-data/lang/inc"));
        into.mkpath(QStringLiteral("espeak-ng-data/voices"));
        for (const QString& part : {QStringLiteral("phondata"), QStringLiteral("phondata-manifest"),
                                    QStringLiteral("phonindex"), QStringLiteral("phontab"), QStringLiteral("intonations"),
                                    QStringLiteral("en_dict"), QStringLiteral("hi_dict"), QStringLiteral("lang/gmw/en"),
                                    QStringLiteral("lang/inc/hi")})
            QFile::link(data.filePath(part), into.filePath(QStringLiteral("espeak-ng-data/") + part));
        return;
    }
}

// Reading standard error consumes it, so the process cannot be const and a second call would no
// longer show the same text.
std::runtime_error failed(const QString& what, QProcess& process) {
    return std::runtime_error((what + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ') +
                               QString::fromUtf8(process.readAllStandardError()))
                                  .toStdString());
}

}  // namespace

// Stops both servers when the program's tests end, while the application object still lives.
class PrivateSoundEnvironment final : public ::testing::Environment {
public:
    PrivateSoundEnvironment() {
        if (!m_folder.isValid()) throw std::runtime_error("No folder for the private sound server");
        const QDir folder(m_folder.path());
        const QString pulseSocket = folder.filePath(QStringLiteral("pulse-native"));
        const QString speechSocket = folder.filePath(QStringLiteral("speechd.sock"));
        folder.mkpath(QStringLiteral("speech-log"));

        // Their own home and runtime folder: no user's configuration, cookie or autospawned daemon.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder.filePath(QStringLiteral("pulse")));
        // The speech service inherits this address, so what it speaks goes to the private sink.
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + pulseSocket);
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        makeTwoVoices(folder);
        if (folder.exists(QStringLiteral("espeak-ng-data")))
            environment.insert(QStringLiteral("ESPEAK_DATA_PATH"), folder.path());

        // Without a configuration of its own (-n) it loads only the two modules named, so the sink
        // never suspends and its monitor always flows. As root it warns and runs.
        m_pulse.setProcessEnvironment(environment);
        endWithParent(m_pulse);
        // Kept in the foreground, the server remains a child that TearDown can stop, and the
        // negative idle time keeps it running while no client is connected. Clients are let in
        // without a cookie.
        m_pulse.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                       QStringLiteral("module-null-sink sink_name=%1").arg(m_server.sinkName()),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + pulseSocket});
        if (!m_pulse.waitForStarted(kStartMs)) throw failed(QStringLiteral("pulseaudio does not start"), m_pulse);
        // The wait also ends when the server dies, so that a failed start is reported at once and
        // not after the full limit. It returns true in that case as well, hence the second look at
        // the state.
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(pulseSocket) || m_pulse.state() != QProcess::Running; },
                             kStartMs) ||
            m_pulse.state() != QProcess::Running)
            throw failed(QStringLiteral("pulseaudio gave no socket"), m_pulse);

        m_speech.setProcessEnvironment(environment);
        endWithParent(m_speech);
        // As with pulseaudio, the service stays in the foreground, and a timeout of 0 keeps it
        // from quitting while it has no clients.
        m_speech.start(QStringLiteral("speech-dispatcher"),
                       {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                        QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                        QStringLiteral("--socket-path"), speechSocket, QStringLiteral("--pid-file"),
                        folder.filePath(QStringLiteral("speechd.pid")), QStringLiteral("--log-dir"),
                        folder.filePath(QStringLiteral("speech-log"))});
        if (!m_speech.waitForStarted(kStartMs)) throw failed(QStringLiteral("speech-dispatcher does not start"), m_speech);
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(speechSocket) || m_speech.state() != QProcess::Running; },
                             kStartMs) ||
            m_speech.state() != QProcess::Running)
            throw failed(QStringLiteral("speech-dispatcher gave no socket"), m_speech);

        // Set once both servers are up, so a start that throws leaves this program's own
        // environment as it was.
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + pulseSocket).toUtf8());
        qputenv("SPEECHD_ADDRESS", (QStringLiteral("unix_socket:") + speechSocket).toUtf8());
        m_server.m_folder = folder.path();
    }

    void TearDown() override {
        // The speech service goes first, as it is a client of pulseaudio. Each process gets five
        // seconds to end on its own before it is killed.
        for (QProcess* process : {&m_speech, &m_pulse}) {
            process->terminate();
            if (!process->waitForFinished(5'000)) {
                process->kill();
                process->waitForFinished(5'000);
            }
        }
    }

    const PrivateSoundServer& server() const { return m_server; }

private:
    // Declared before the processes, so it is removed after them, also when the constructor
    // throws.
    QTemporaryDir m_folder;
    QProcess m_pulse;
    QProcess m_speech;
    PrivateSoundServer m_server;
};

const PrivateSoundServer& PrivateSoundServer::shared() {
    // gtest owns and ends the environment after the last test.
    static PrivateSoundEnvironment* environment = [] {
        auto* made = new PrivateSoundEnvironment;
        ::testing::AddGlobalTestEnvironment(made);
        return made;
    }();
    return environment->server();
}

SinkRecording::SinkRecording(const PrivateSoundServer& server) {
    endWithParent(m_parec);
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=") + server.sinkName() + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                   QStringLiteral("--rate=%1").arg(PrivateSoundServer::kRate), QStringLiteral("--latency-msec=20")});
    if (!m_parec.waitForStarted(kStartMs)) throw failed(QStringLiteral("parec does not start"), m_parec);
    // More than 0.1 s means over 1600 samples, or 3200 bytes. Those first samples stay in the
    // buffer, so a recording begins with the sound from before the constructor returned.
    if (!QTest::qWaitFor([this] { return seconds() > 0.1 || m_parec.state() != QProcess::Running; }, kStartMs) ||
        m_parec.state() != QProcess::Running)
        throw failed(QStringLiteral("parec records nothing"), m_parec);
}

SinkRecording::~SinkRecording() {
    m_parec.kill();
    m_parec.waitForFinished(5'000);
}

// Collects the output that has arrived before it counts. At two bytes a sample, 32000 bytes are
// 16000 samples, or 1.0 s; an odd last byte is not counted and waits in the buffer for its other
// half.
double SinkRecording::seconds() {
    m_bytes += m_parec.readAllStandardOutput();
    return double(m_bytes.size() / 2) / PrivateSoundServer::kRate;
}

QList<qint16> SinkRecording::samples() {
    // Called for its side effect of moving new output into the buffer; the result is not needed.
    seconds();
    QList<qint16> samples(m_bytes.size() / 2);
    // The low byte comes first: 0x34 then 0x12 gives 0x1234, and 0xFF twice gives -1. Going
    // through quint8 keeps a byte of 0x80 or more from being sign-extended and spoiling the high
    // half.
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qint16(quint8(m_bytes[2 * i]) | (quint16(quint8(m_bytes[2 * i + 1])) << 8));
    return samples;
}

}  // namespace morvane::test
