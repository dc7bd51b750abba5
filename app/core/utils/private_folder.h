// Files the program makes for the user alone: a folder only its owner can open, and a finished
// file put in place of another so that a crash leaves the old one or the new one, never half.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace morvane {

// Makes the folder (and its parents) if need be and gives it mode 0700. Throws std::runtime_error
// naming the folder when either fails.
void makePrivateFolder(const QString& folder);

// Writes `bytes` whole to `path` by rename, readable and writable by the user alone (mode 0600).
// Throws std::runtime_error naming the path when it cannot.
void writePrivateFile(const QString& path, const QByteArray& bytes);

// Syncs `written` to disk, renames it over `target` and syncs the folder. Both lie in one folder.
// Throws std::runtime_error naming the target when a step fails; `written` is then removed.
void replaceDurably(const QString& written, const QString& target);

// Removes the file at `path` when it goes out of scope, on every road out of the work that made
// it: a file of the customer's made only to be handed over is never left behind.
class RemovedAtEnd final {
public:
    explicit RemovedAtEnd(QString path) : m_path(std::move(path)) {}
    ~RemovedAtEnd();
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    QString m_path;
};

// Removes every file in `folder` (none beneath it): what a run that stopped in the middle of
// handing a file over left there.
void removeFilesIn(const QString& folder);

}  // namespace morvane
