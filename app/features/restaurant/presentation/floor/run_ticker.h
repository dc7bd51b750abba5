// The one second beat that every running table timer on screen follows, and the wall clock they
// read, so a floor of forty open tables runs one timer, not forty. Tests beat it by hand.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

namespace morvane {

class RunTicker : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    virtual std::int64_t nowMs() const = 0;  // since the epoch
    // The beat runs only while someone listens.
    void listen();
    void unlisten();
    int listeners() const { return m_listeners; }

signals:
    void ticked();

protected:
    virtual void start() = 0;
    virtual void stop() = 0;

private:
    int m_listeners = 0;
};

// Qt's timer and the system clock; what the program runs on.
class QtRunTicker final : public RunTicker {
public:
    QtRunTicker();
    std::int64_t nowMs() const override;
    static QtRunTicker& instance();

protected:
    void start() override;
    void stop() override;

private:
    QTimer m_timer;
};

}  // namespace morvane
