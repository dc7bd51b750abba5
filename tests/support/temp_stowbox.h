// A real engine over a fresh temporary folder, one per test, so no test touches the user's data
// or another test's files; or over a folder the test made, which then outlives the engine (a
// child process of a crash test opens the parent's).
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#include "stowbox/backend/file_system.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::test {

class TempStowbox final {
public:
    // An empty `folder`: a temporary one, removed with the engine.
    explicit TempStowbox(const QString& folder = {});
    TempStowbox(const TempStowbox&) = delete;
    TempStowbox& operator=(const TempStowbox&) = delete;

    // Where the boxes' files lie.
    const QString& folder() const { return m_folder; }
    // For registering adapters before typed boxes are opened.
    stowbox::StowboxImpl& engine() { return *m_engine; }

    template <class E = stowbox::Value>
    stowbox::Box<E> box(const std::string& name) {
        return m_engine->openBox<E>(name);
    }
    template <class E = stowbox::Value>
    stowbox::LazyBox<E> lazyBox(const std::string& name) {
        return m_engine->openLazyBox<E>(name);
    }

    // Closes every box and starts a new engine over the same folder, as a restart of the app
    // does. Handles of the old boxes stay closed; adapters must be registered again. The new
    // engine writes through `disk` when one is given (a failing disk of a test).
    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr);

private:
    std::optional<QTemporaryDir> m_temporary;  // declared first: it outlives the engine
    QString m_folder;
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
};

}  // namespace morvane::test
