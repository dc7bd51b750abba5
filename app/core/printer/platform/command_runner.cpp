#include "core/printer/platform/command_runner.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "core/utils/one_shot.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

QCoro::Task<bool> untilEnded(std::shared_ptr<OneShot<bool>> end) {
    auto ended = OneShot<bool>::wait(end);
    co_return co_await ended;
}

}  // namespace

QtCommandRunner::QtCommandRunner(TimerSource& timers) : m_timers(timers) {}

QCoro::Task<std::optional<CommandOutput>> QtCommandRunner::run(QString program, QStringList arguments, int timeoutMs) {
    QProcess process;
    auto end = std::make_shared<OneShot<bool>>();
    // Queued, so that this coroutine resumes on a later turn of the event loop: resumed inside the
    // process's own signal it could run to its end and destroy the process while it still emits.
    QObject::connect(&process, &QProcess::finished, &process, [end] { end->settle(true); }, Qt::QueuedConnection);
    QObject::connect(
        &process, &QProcess::errorOccurred, &process,
        [end](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) end->settle(false);
        },
        Qt::QueuedConnection);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    QCoro::Task<std::optional<bool>> ending = withinDeadline(m_timers, timeoutMs, untilEnded(end));
    const std::optional<bool> ended = co_await std::move(ending);
    if (!ended || process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2'000);  // a killed process ends at once
        // The queued news of its end goes with the process: the abandoned wait ends here instead.
        end->settle(false);
        co_return std::nullopt;
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return CommandOutput{.exitCode = process.exitCode(), .standardOutput = process.readAllStandardOutput()};
}

QCoro::Task<std::optional<QString>> runHelperScript(CommandRunner& runner, QString namePrefix, QString script,
                                                    QStringList arguments, int timeoutMs) {
    const QTemporaryDir folder;  // made by mkdtemp: mode 0700
    if (!folder.isValid()) co_return std::nullopt;
    const QString path =
        folder.filePath(namePrefix + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000) + QStringLiteral(".sh"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(script.toUtf8()) < 0) co_return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    const QStringList command = QStringList{path} + arguments;
    const QString bash = QStringLiteral("bash");
    const std::optional<CommandOutput> output = co_await runner.run(bash, command, timeoutMs);
    if (!output) co_return std::nullopt;
    co_return QString::fromUtf8(output->standardOutput);
}

}  // namespace morvane
