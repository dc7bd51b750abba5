// What the benchmark's own process holds, from /proc/self/status.
#pragma once

#include <QByteArray>
#include <QFile>

namespace morvane::bench {

// The field ("VmRSS:", "VmHWM:") in MiB; 0 when it cannot be read.
inline double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

}  // namespace morvane::bench
