// What another thread needs to read a box's log on its own, sharing no state with the box.
#pragma once

#include <memory>

#include "stowbox/backend/file_system.h"
#include "stowbox/crypto/stowbox_cipher.h"

namespace stowbox {

class TypeRegistry;

// A handle of its own on the log, a cipher of its own (none for a plain box) and the registry,
// which is only read. The frames it reads stay where they are for as long as no compaction, clear
// or recovery cut rewrites the log; the registry lives as long as the engine.
struct DetachedLog {
    std::unique_ptr<File> file;
    std::unique_ptr<StowboxCipher> cipher;
    const TypeRegistry* registry = nullptr;
};

}  // namespace stowbox
