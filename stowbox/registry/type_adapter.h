// Turns records of one class into bytes and back; one adapter per stored record class.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "stowbox/registry/record.h"

namespace stowbox {

class BinaryReader;
class BinaryWriter;

// The type-erased face of TypeAdapter<T> that the registry and the binary layer use.
class AnyTypeAdapter {
public:
    virtual ~AnyTypeAdapter() = default;

    // The adapter's own id: 0-223 for the app's adapters (stored as id + 32); the engine's
    // built-in adapters carry their stored id (16, 17, 18).
    virtual int typeId() const = 0;

    virtual std::shared_ptr<Record> readRecord(BinaryReader& reader) const = 0;
    virtual void writeRecord(BinaryWriter& writer, const Record& value) const = 0;

    // The value's run-time class is exactly the adapter's class.
    virtual bool isExactly(const Record& value) const = 0;
    // The value is of the adapter's class or of a class derived from it.
    virtual bool isInstance(const Record& value) const = 0;
    virtual const std::type_info& recordType() const = 0;
};

template <class T>
class TypeAdapter : public AnyTypeAdapter {
public:
    virtual std::shared_ptr<T> read(BinaryReader& reader) const = 0;
    virtual void write(BinaryWriter& writer, const T& object) const = 0;

private:
    std::shared_ptr<Record> readRecord(BinaryReader& reader) const final { return read(reader); }
    void writeRecord(BinaryWriter& writer, const Record& value) const final {
        write(writer, static_cast<const T&>(value));
    }
    bool isExactly(const Record& value) const final { return typeid(value) == typeid(T); }
    bool isInstance(const Record& value) const final {
        // Every record is a Record; the cast would only draw a warning there.
        if constexpr (std::is_same_v<T, Record>)
            return true;
        else
            return dynamic_cast<const T*>(&value) != nullptr;
    }
    const std::type_info& recordType() const final { return typeid(T); }
};

}  // namespace stowbox
