// Outside programs the printer outlets start (the print system's admin tools, the Bluetooth
// helpers), with a time-out, so that a program that hangs never holds up a print.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace morvane {

class TimerSource;

struct CommandOutput {
    int exitCode = 0;
    QByteArray standardOutput;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Arguments go to the program as they are, never through a shell. None when the program
    // could not start or ran past `timeoutMs`; such a program is stopped.
    virtual QCoro::Task<std::optional<CommandOutput>> run(QString program, QStringList arguments, int timeoutMs) = 0;
};

class QtCommandRunner final : public CommandRunner {
public:
    explicit QtCommandRunner(TimerSource& timers);  // `timers` outlives the runner

    QCoro::Task<std::optional<CommandOutput>> run(QString program, QStringList arguments, int timeoutMs) override;

private:
    TimerSource& m_timers;
};

// Writes `script` into a folder of its own (mode 0700, so no other user can read or swap it, and
// removed afterwards) as `namePrefix`, microseconds and ".sh", and runs it with bash and
// `arguments`. Its standard output; none when it could not be written, started or finished in time.
QCoro::Task<std::optional<QString>> runHelperScript(CommandRunner& runner, QString namePrefix, QString script,
                                                    QStringList arguments, int timeoutMs);

}  // namespace morvane
