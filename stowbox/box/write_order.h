// Whether a write that must reach the disk before others needs a flush of its own.
#pragma once

#include "stowbox/box/box.h"

namespace stowbox {

// Whether what the boxes given are written from now on, until a flushTogether of them all, reaches
// the disk after a kill or a power cut only as a prefix of the order it was written in, across
// them all: their folder's commit log has named each of them since its last checkpoint, so a
// replay after a power cut cuts back whatever of theirs no durable record carries, and a kill
// leaves every byte written. A write that guards the others, such as a journal's, then reaches
// the disk with them in that one flush, and never after them. A flush of some of them alone
// meanwhile makes theirs durable without the writes before them in the others: the promise is
// for one flush of them all.
template <class... Boxes>
bool keepsWriteOrderUntilFlushed(const Boxes&... boxes) {
    BoxBaseImpl* const impls[] = {boxes.impl().get()...};
    return BoxBaseImpl::keepWriteOrderUntilFlushedTogether(impls);
}

}  // namespace stowbox
