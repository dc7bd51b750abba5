// Engines over temporary folders for app tests.
#include "tests/support/temp_stowbox.h"

#include <stdexcept>

namespace morvane::test {

TempStowbox::TempStowbox(const QString& folder) : m_folder(folder) {
    if (m_folder.isEmpty()) {
        m_temporary.emplace();
        if (!m_temporary->isValid()) throw std::runtime_error("no temporary folder for the test engine");
        m_folder = m_temporary->path();
    }
    restart();
}

void TempStowbox::restart(std::shared_ptr<stowbox::FileSystem> disk) {
    m_engine.reset();  // closes the boxes and gives up their locks before the new engine takes them
    m_engine = disk ? std::make_unique<stowbox::StowboxImpl>(std::make_shared<stowbox::BackendManager>(std::move(disk)))
                    : std::make_unique<stowbox::StowboxImpl>();
    m_engine->init(m_folder.toStdString());
}

}  // namespace morvane::test
