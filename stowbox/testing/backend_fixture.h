// Test support: boxes over real files in a per-test folder, with a fixed clock and injectable faults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stowbox/backend/backend_manager.h"
#include "stowbox/box/box_impl.h"
#include "stowbox/box/lazy_box_impl.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {

class BackendFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;
    using Op = FaultInjectingFileSystem::Operation;
    using Persistence = FaultInjectingFileSystem::Persistence;

    static constexpr std::int64_t kNow = 1765790000123;  // what the fixed clock says, in ms

    BackendFixture();

    // The box "bills" in the test folder, opened and loaded as the engine does it.
    std::shared_ptr<BoxImpl> openBox(std::shared_ptr<StowboxCipher> cipher = nullptr);
    std::shared_ptr<LazyBoxImpl> openLazyBox(std::shared_ptr<StowboxCipher> cipher = nullptr);
    // Either kind, for tests that hold for both.
    std::shared_ptr<BoxBaseImpl> openAnyBox(bool lazy, std::shared_ptr<StowboxCipher> cipher = nullptr);
    // The value under key in a box of either kind; null when absent.
    static Value valueOf(BoxBaseImpl& box, const Key& key);
    // Where the key's newest frame lies in a box of either kind.
    static KeyPlace placeOf(const BoxBaseImpl& box, const Key& key);

    static std::shared_ptr<StowboxCipher> cipher(std::uint8_t seed);

    // The bytes these frames take in a plain log.
    Bytes encode(const std::vector<Frame>& frames);

    std::string file(const std::string& name) const { return m_folder.file(name); }
    std::string logPath() const { return file("bills.stowbox"); }
    std::string cutPath(std::int64_t milliseconds = kNow) const {
        return logPath() + ".cut-" + std::to_string(milliseconds);
    }
    Bytes logBytes() const { return TempFolder::readBytes(logPath()); }

    TempFolder m_folder;
    std::shared_ptr<FaultInjectingFileSystem> m_fs = std::make_shared<FaultInjectingFileSystem>();
    BackendManager m_manager{m_fs, [] { return kNow; }};
    TypeRegistryImpl m_registry;
};

}  // namespace stowbox
