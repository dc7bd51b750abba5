// One durable commit of several boxes' appended frames.
#pragma once

#include <span>

namespace stowbox {

class StorageBackend;

// Makes every frame the backends appended durable. Those that share a commit log do it with one
// record and one sync of the log; the others each sync their own file, all started on their way
// to the disk before the first sync waits. All are durable when it returns; in which order their
// bytes reached the disk is not said.
void flushBackendsTogether(std::span<StorageBackend* const> backends);

}  // namespace stowbox
