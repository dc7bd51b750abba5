// Print queues that exist only in the test: a scripted list, and every job kept as it was sent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/printer/platform/raw_spooler.h"

namespace morvane::test {

class FakeRawSpooler final : public RawSpooler {
public:
    struct Job {
        QString queue;
        QByteArray bytes;
        QString document;
    };

    QList<WindowsInstalledPrinter> queues;
    bool accepts = true;  // false: every job is refused
    QList<Job> jobs;
    int listings = 0;

    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() override {
        ++listings;
        // A copy: QCoro moves from an lvalue given to co_return.
        QList<WindowsInstalledPrinter> listed = queues;
        co_return listed;
    }
    QCoro::Task<bool> writeRaw(QString queue, QByteArray bytes, QString documentName) override {
        if (bytes.isEmpty() || queue.trimmed().isEmpty()) co_return false;
        jobs.append({queue, bytes, documentName});
        co_return accepts;
    }
};

}  // namespace morvane::test
