// Two linked pseudo-terminals, made by socat: what is written to one end can be read at the
// other, as from a printer on a serial port.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace morvane::test {

class PtyPair final {
public:
    // Starts socat and waits for both ends; throws std::runtime_error saying why when it cannot.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    QString portEnd() const;     // where the program writes: a link to one terminal
    QString printerEnd() const;  // the other terminal
    // Reads from the printer end until `count` bytes came (10 s at most) and gives what came.
    QByteArray read(qsizetype count);

private:
    QTemporaryDir m_folder;
    QProcess m_socat;
    int m_printer = -1;  // file descriptor of the printer end, opened by the first read
};

}  // namespace morvane::test
