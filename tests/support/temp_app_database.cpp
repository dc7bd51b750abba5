// The app's database over a temporary folder for tests.
#include "tests/support/temp_app_database.h"

#include <stdexcept>

#include "core/data/stowbox_database.h"

namespace morvane::test {

TempAppDatabase::TempAppDatabase() : m_engine(std::make_unique<stowbox::StowboxImpl>()) {
    if (!m_folder.isValid()) throw std::runtime_error("no temporary folder for the test database");
    StowboxDatabase::init({*m_engine, m_folder.path(), m_store, {}});
}

}  // namespace morvane::test
