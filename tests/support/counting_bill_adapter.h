// The bill adapter with a count of every bill the engine decodes: what tests of "reads only the
// bills it shows" count.
#pragma once

#include <memory>

#include "features/order/data/bill_model_adapter.h"

namespace morvane::test {

class CountingBillAdapter final : public stowbox::TypeAdapter<BillModel> {
public:
    explicit CountingBillAdapter(int& reads) : m_reads(reads) {}
    int typeId() const override { return BillModelAdapter::kTypeId; }
    std::shared_ptr<BillModel> read(stowbox::BinaryReader& reader) const override {
        ++m_reads;
        return m_inner.read(reader);
    }
    void write(stowbox::BinaryWriter& writer, const BillModel& model) const override { m_inner.write(writer, model); }

private:
    BillModelAdapter m_inner;
    int& m_reads;
};

}  // namespace morvane::test
