// The app's database opened over a fresh temporary folder, for code that reaches its boxes through
// StowboxDatabase's accessors rather than a box handed to it.
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "stowbox/stowbox_impl.h"
#include "tests/support/memory_secure_store.h"

namespace morvane::test {

// StowboxDatabase points at this engine from construction on; the accessors must not be used
// after it is gone, before the next one is made.
class TempAppDatabase final {
public:
    TempAppDatabase();
    TempAppDatabase(const TempAppDatabase&) = delete;
    TempAppDatabase& operator=(const TempAppDatabase&) = delete;

private:
    QTemporaryDir m_folder;  // declared first: it outlives the engine
    MemorySecureStore m_store;
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
};

}  // namespace morvane::test
