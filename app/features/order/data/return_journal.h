// The write-ahead journal of a return, "return_journal_v1" in the box "settings": the whole plan
// of the return is written and flushed before the first stock movement, and cleared only after
// the last bill write. Every stage looks at what already stands before it writes, so finishing a
// return runs the same way whether it is the return itself or its replay after a crash.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <functional>
#include <optional>

#include "core/error/failure.h"
#include "features/order/data/bill_writer.h"
#include "features/order/domain/return_plan.h"
#include "features/product/data/product_model.h"

namespace morvane {

class InventoryRepository;

class ReturnJournal final {
public:
    static constexpr const char* kKey = "return_journal_v1";
    // Where a journal text that cannot be read is kept, so nothing of it is lost.
    static constexpr const char* kUnreadableKey = "return_journal_v1_unreadable";

    struct Services {
        BillWriter bills;
        stowbox::Box<stowbox::Value> settings;
        stowbox::Box<ProductModel> products;  // stock moves back only for items of the catalogue
        InventoryRepository& inventory;
        std::function<void()> scheduleOrderSync;
        // Whether the shop tracks stock: a return then puts its stock back, and only then, as a
        // sale takes stock only then.
        std::function<bool()> tracksStock;
    };

    explicit ReturnJournal(Services services);

    // Writes and flushes the journal; box errors reach the caller.
    void begin(const ReturnPlan& plan);
    // Carries out what of the plan does not stand yet: the stock movements (while stock is
    // tracked), the credit note, the marks on the sale bill; then, once they are durable, clears
    // the journal and asks for an order sync. A movement that is refused ends it with its
    // message, and store errors with theirs; the journal stays.
    std::expected<void, Failure> complete(const ReturnPlan& plan);
    // Finishes the journal left behind, if any. A journal that names no stored bill is cleared;
    // one that cannot be read is kept aside under kUnreadableKey and cleared, and reported.
    std::expected<void, Failure> recover();

    static nlohmann::ordered_json toJson(const ReturnPlan& plan);
    // Throws JournalFormatError for fields of the wrong type.
    static ReturnPlan fromJson(const nlohmann::ordered_json& json);

private:
    void postStock(const ReturnPlan& plan);
    // The quantity already posted back under the sale's number for the product with this note.
    double postedQty(const QString& billNo, const QString& productId, const QString& note);
    void clear();

    Services m_services;
};

}  // namespace morvane
