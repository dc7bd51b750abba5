// Typed handles of open boxes: Box<E> and LazyBox<E> over the engine's shared box objects.
#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stowbox/box/box_impl.h"
#include "stowbox/box/lazy_box_impl.h"
#include "stowbox/registry/record.h"

namespace stowbox {

namespace detail {

// E is either Value (an untyped box) or a record class.
template <class E>
struct BoxValues {
    static_assert(std::derived_from<E, Record>, "a box holds Value or a record class");
    using Item = std::shared_ptr<E>;    // what a write takes and a listing gives
    using Result = std::shared_ptr<E>;  // what a read gives: nullptr when absent or not an E

    static Value toValue(Item item) { return item ? Value(std::move(item)) : Value(); }
    static Item toItem(const Value& value) { return value.asRecord<E>(); }
    static Result toResult(const Value* value) { return value ? value->asRecord<E>() : nullptr; }
};

template <>
struct BoxValues<Value> {
    using Item = Value;
    using Result = std::optional<Value>;  // none when absent

    static Value toValue(Item item) { return item; }
    static Item toItem(const Value& value) { return value; }
    static Result toResult(const Value* value) { return value ? Result(*value) : std::nullopt; }
};

}  // namespace detail

// What normal and lazy boxes share. Copies of a handle name the same box.
template <class E, class Impl>
class BoxBase {
public:
    using Item = typename detail::BoxValues<E>::Item;
    using Result = typename detail::BoxValues<E>::Result;
    using Entries = std::vector<std::pair<Key, Item>>;

    const std::string& name() const { return m_impl->name(); }
    bool lazy() const { return m_impl->lazy(); }
    bool isOpen() const { return m_impl->isOpen(); }
    std::vector<Key> keys() const { return m_impl->keys(); }
    std::size_t length() const { return m_impl->length(); }
    bool isEmpty() const { return m_impl->isEmpty(); }
    bool isNotEmpty() const { return m_impl->isNotEmpty(); }
    bool containsKey(const Key& key) const { return m_impl->containsKey(key); }

    void put(Key key, Item value) {
        m_impl->put(std::move(key), detail::BoxValues<E>::toValue(std::move(value)));
    }
    void putAll(Entries entries) {
        BoxBaseImpl::Entries values;
        values.reserve(entries.size());
        for (auto& [key, item] : entries)
            values.emplace_back(std::move(key), detail::BoxValues<E>::toValue(std::move(item)));
        m_impl->putAll(std::move(values));
    }

    void flush() { m_impl->flush(); }
    std::size_t clear() { return m_impl->clear(); }
    void compact() { m_impl->compact(); }
    void close() { m_impl->close(); }
    void deleteFromDisk() { m_impl->deleteFromDisk(); }

    const std::shared_ptr<Impl>& impl() const { return m_impl; }
    friend bool operator==(const BoxBase& a, const BoxBase& b) { return a.m_impl == b.m_impl; }

protected:
    explicit BoxBase(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    std::shared_ptr<Impl> m_impl;
};

template <class E>
class Box final : public BoxBase<E, BoxImpl> {
    using Values = detail::BoxValues<E>;

public:
    using typename BoxBase<E, BoxImpl>::Item;
    using typename BoxBase<E, BoxImpl>::Result;

    explicit Box(std::shared_ptr<BoxImpl> impl) : BoxBase<E, BoxImpl>(std::move(impl)) {}

    Result get(const Key& key) const { return Values::toResult(this->m_impl->get(key)); }

    std::vector<Item> values() const {
        if constexpr (std::same_as<E, Value>) {
            return this->m_impl->values();
        } else {
            std::vector<Item> items;
            for (const Value& value : this->m_impl->values()) items.push_back(Values::toItem(value));
            return items;
        }
    }

    std::map<Key, Item, KeyLess> toMap() const {
        std::map<Key, Item, KeyLess> map;
        for (auto& [key, value] : this->m_impl->toMap())
            map.emplace_hint(map.end(), key, Values::toItem(value));
        return map;
    }

    void deleteKey(const Key& key) { this->m_impl->deleteKey(key); }
    void deleteAll(const std::vector<Key>& keys) { this->m_impl->deleteAll(keys); }
};

template <class E>
class LazyBox final : public BoxBase<E, LazyBoxImpl> {
public:
    using typename BoxBase<E, LazyBoxImpl>::Result;

    explicit LazyBox(std::shared_ptr<LazyBoxImpl> impl) : BoxBase<E, LazyBoxImpl>(std::move(impl)) {}

    // Reads the value from the file.
    Result get(const Key& key) const {
        const std::optional<Value> value = this->m_impl->get(key);
        return detail::BoxValues<E>::toResult(value ? &*value : nullptr);
    }

    void deleteKey(const Key& key) { this->m_impl->deleteAll({key}); }
    void deleteAll(const std::vector<Key>& keys) { this->m_impl->deleteAll(keys); }
};

// Makes every write so far of the boxes given durable as one commit: one record in the folder's
// commit log and one wait for the disk, however many boxes it holds. All are durable when it
// returns; in which order their own files reach the disk is not said.
template <class... Boxes>
void flushTogether(const Boxes&... boxes) {
    BoxBaseImpl* const impls[] = {boxes.impl().get()...};
    BoxBaseImpl::flushTogether(impls);
}

}  // namespace stowbox
