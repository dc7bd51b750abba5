// A normal box: every value in memory, reads never touch the file.
#pragma once

#include <map>

#include "stowbox/box/box_base_impl.h"
#include "stowbox/box/key_comparator.h"

namespace stowbox {

class BoxImpl final : public BoxBaseImpl {
public:
    BoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
            const std::type_info& valueType);

    bool lazy() const override { return false; }

    // The newest value of the key, or nullptr when absent; valid until the box's next write.
    const Value* get(const Key& key) const;
    std::vector<Value> values() const;
    // Works on a closed box: the entries it held when it closed.
    std::map<Key, Value, KeyLess> toMap() const;

    void putAll(Entries entries) override;
    void deleteKey(const Key& key);
    // One delete frame per key present at the call, in one append; absent keys write nothing.
    void deleteAll(const std::vector<Key>& keys);
    // The entries, then a delete frame for each of `keys` that is present or among the entries,
    // in one append: a commit whose puts and deletes must reach the file together or not at all,
    // since a torn append is cut back to its last whole frame and never past an earlier write.
    void putAllAndDelete(Entries entries, const std::vector<Key>& keys);

private:
    // The index shows the frames at once and takes them out again when the append fails. The
    // frames move into the index once encoded: a value is never copied.
    void write(std::vector<Frame> frames);
};

}  // namespace stowbox
