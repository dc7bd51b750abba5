// A lazy box: only keys and file places in memory, each value read from the file when asked.
#pragma once

#include <functional>
#include <optional>

#include "stowbox/box/box_base_impl.h"

namespace stowbox {

class LazyBoxImpl final : public BoxBaseImpl {
public:
    LazyBoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                const std::type_info& valueType);

    bool lazy() const override { return true; }

    // The key's value read from the file; none when absent, without touching the file.
    std::optional<Value> get(const Key& key);
    // Every live value with its key, in key order, each read from the file as `get` reads it but
    // without a look-up of its key: a walk of the whole box. `visit` must not write to the box.
    void visitValues(const std::function<void(const Key&, const Value&)>& visit);
    // The index changes only once the append succeeded: a failed write leaves it as it was.
    void putAll(Entries entries) override;
    // One delete frame per key present at the call, in one append; absent keys write nothing.
    void deleteAll(const std::vector<Key>& keys);

private:
    Value read(const Key& key, const Frame& frame);
    // A stored object read from the file learns its box and key.
    void attach(const Key& key, const Value& value);
    void write(std::vector<Frame> frames);
};

}  // namespace stowbox
