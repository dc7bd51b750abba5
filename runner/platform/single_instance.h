// One running copy per data folder and launch profile: a lock file held for the life of the
// process, and a local socket beside it on which the running copy hears a later copy's request to
// come to the front.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

namespace morvane {

enum class InstanceClaim {
    claimed,            // this is the only copy (or the guard could not be made: run without it)
    raisedRunning,      // another copy runs and was asked to come to the front
    heldWithoutWindow,  // another copy holds the lock but has no window listening yet
};

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // `folder` is private to the user (the runtime folder); the files are named after the
    // instance name and the data folder the copy opens, so profiles never meet, and neither do
    // copies of other home folders that share one runtime folder (two users, or root with two
    // HOMEs): each of those is a shop of its own.
    SingleInstance(const QString& instanceName, const QString& dataFolder, const QString& folder,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder, where the guard's files live.
    static QString defaultFolder();

    InstanceClaim claim();
    // Once the window exists: later copies' requests arrive as `raiseRequested`. False when the
    // socket cannot be opened, which costs only the raising.
    bool listen();

signals:
    void raiseRequested();

private:
    bool askRunningCopyToRaise();

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};

}  // namespace morvane
