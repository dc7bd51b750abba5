// Small app-style records and their adapters for engine tests: a point with a few fields
// (app type id 5, stored as 37) and a record with as many fields as asked (id 6, stored as 38).
#pragma once

#include <memory>
#include <string>

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"
#include "stowbox/registry/record.h"
#include "stowbox/registry/type_adapter.h"

namespace stowbox::testing_records {

struct Point final : Record {
    Point(std::int64_t x, std::string label, ValueList tags)
        : x(x), label(std::move(label)), tags(std::move(tags)) {}

    bool equals(const Record& other) const override {
        // The cast gives null for a record of another type, which makes the two unequal instead of
        // throwing.
        const auto* that = dynamic_cast<const Point*>(&other);
        return that && x == that->x && label == that->label && tags == that->tags;
    }
    std::string toString() const override { return "Point(" + std::to_string(x) + ", " + label + ")"; }

    std::int64_t x;
    std::string label;
    ValueList tags;
};

class PointAdapter final : public TypeAdapter<Point> {
public:
    int typeId() const override { return 5; }
    std::shared_ptr<Point> read(BinaryReader& reader) const override {
        const RecordFields fields = reader.readFields();
        // Fields are looked up by index, not by position. A null result stands for an absent
        // field, which then gets its default: 0, an empty label or an empty list.
        const Value* x = fields.get(0);
        const Value* label = fields.get(1);
        const Value* tags = fields.get(2);
        return std::make_shared<Point>(x ? x->as<std::int64_t>() : 0, label ? label->as<std::string>() : "",
                                       tags ? tags->as<ValueList>() : ValueList{});
    }
    void write(BinaryWriter& writer, const Point& point) const override {
        // The count must match the pairs of index byte and value that follow, and the indexes 0, 1
        // and 2 must stay those that read() asks for. Changing one side alone would swap or lose
        // fields.
        writer.writeFieldCount(3);
        writer.writeByte(0);
        writer.write(point.x);
        writer.writeByte(1);
        writer.write(point.label);
        writer.writeByte(2);
        writer.write(point.tags);
    }
};

struct Wide final : Record {
    explicit Wide(std::size_t fieldCount) : fieldCount(fieldCount) {}
    bool equals(const Record& other) const override {
        const auto* that = dynamic_cast<const Wide*>(&other);
        // Only the counts are compared, so equality says nothing about the values the fields were
        // written with.
        return that && fieldCount == that->fieldCount;
    }
    std::size_t fieldCount;
};

class WideAdapter final : public TypeAdapter<Wide> {
public:
    int typeId() const override { return 6; }
    std::shared_ptr<Wide> read(BinaryReader& reader) const override {
        // The fields are read in full, but only their number goes into the record; their values
        // are dropped.
        return std::make_shared<Wide>(reader.readFields().size());
    }
    void write(BinaryWriter& writer, const Wide& wide) const override {
        writer.writeFieldCount(wide.fieldCount);
        for (std::size_t i = 0; i < wide.fieldCount; ++i) {
            // Each field holds its own index as an integer, so field 3 carries 3. The index takes
            // one byte: it is distinct for up to 256 fields, and i = 256 would be written as 0
            // again.
            writer.writeByte(static_cast<std::uint8_t>(i));
            writer.write(static_cast<std::int64_t>(i));
        }
    }
};

}  // namespace stowbox::testing_records
