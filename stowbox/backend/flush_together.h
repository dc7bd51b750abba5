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

// Whether what the backends append from now on until they are flushed together reaches the disk,
// after a kill or a power cut, only as a prefix of the order it was written in: all share one
// commit log that keeps that order for them (CommitLog::keepsWriteOrder). False for a backend
// that syncs its own file, whose bytes the system writes back when it likes.
bool backendsKeepWriteOrder(std::span<StorageBackend* const> backends);

}  // namespace stowbox
