// Outside programs that the test answers for: each call is kept, and its output scripted.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/printer/platform/command_runner.h"

namespace morvane::test {

class FakeCommandRunner final : public CommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    QHash<QString, CommandOutput> outputs;  // by program; a program without one did not start
    QList<Call> calls;
    std::function<void(const Call&)> onRun{};

    QCoro::Task<std::optional<CommandOutput>> run(QString program, QStringList arguments, int) override {
        calls.append({program, arguments});
        if (onRun) onRun(calls.last());
        if (!outputs.contains(program)) co_return std::nullopt;
        CommandOutput output = outputs.value(program);
        co_return output;
    }
};

}  // namespace morvane::test
