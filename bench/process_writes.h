// What the benchmark's own process wrote, from /proc/self/io.
#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace morvane::bench {

// Bytes handed to write calls so far, wherever in a file they went: a file's growth misses what a
// write put back in place, as the commit log's does once it wrapped. 0 when it cannot be read.
inline std::int64_t bytesWrittenSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

}  // namespace morvane::bench
