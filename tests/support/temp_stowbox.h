// A real engine over a fresh temporary folder, one per test, so no test touches the user's data
// or another test's files.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "stowbox/backend/file_system.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::test {

class TempStowbox final {
public:
    TempStowbox();
    TempStowbox(const TempStowbox&) = delete;
    TempStowbox& operator=(const TempStowbox&) = delete;

    // For registering adapters before typed boxes are opened.
    stowbox::StowboxImpl& engine() { return *m_engine; }

    template <class E = stowbox::Value>
    stowbox::Box<E> box(const std::string& name) {
        return m_engine->openBox<E>(name);
    }

    // Closes every box and starts a new engine over the same folder, as a restart of the app
    // does. Handles of the old boxes stay closed; adapters must be registered again. The new
    // engine writes through `disk` when one is given (a failing disk of a test).
    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr);

private:
    QTemporaryDir m_folder;  // declared first: it outlives the engine
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
};

}  // namespace morvane::test
