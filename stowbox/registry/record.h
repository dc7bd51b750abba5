// Base of every value that is stored through a registered type adapter.
#pragma once

#include <string>

namespace stowbox {

class Record {
public:
    virtual ~Record() = default;

    // Value equality of records. Records that keep identity (stored objects) keep the default.
    virtual bool equals(const Record& other) const { return this == &other; }
    virtual std::string toString() const;
};

}  // namespace stowbox
