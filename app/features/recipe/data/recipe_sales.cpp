#include "features/recipe/data/recipe_sales.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/utils/clock.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/recipe_json_fields.h"
#include "features/recipe/domain/uom.h"

namespace morvane {

namespace rj = recipe_json;
using Json = nlohmann::ordered_json;

namespace {

bool isSaleOrVoid(const StockMovement& movement) {
    return movement.type == StockMovementType::sale || movement.type == StockMovementType::saleVoid;
}

bool isIngredientMovement(const StockMovement& movement) {
    return movement.note.startsWith(QLatin1String("Ingredient"));
}

double signedQty(const StockMovement& movement) {
    return movement.type == StockMovementType::sale ? movement.quantity : -movement.quantity;
}

// The first line of the product whose note is not blank, untrimmed; empty when none.
QString noteFor(const QList<SaleStockLine>& lines, const QString& productId) {
    for (const SaleStockLine& line : lines)
        if (line.productId == productId && !line.note.trimmed().isEmpty()) return line.note;
    return {};
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

Json itemsJson(const QList<ConsumptionItem>& items) { return rj::array(items); }

}  // namespace

// One `align` of one bill: the caller's steps and what it reads once.
class RecipeSales::Run final {
public:
    Run(RecipeSales& owner, bool allowOversell, const PostStockMovements& post, const ReadBillMovements& movements,
        const QString& bill, const QList<SaleStockLine>& lines)
        : m_owner(owner),
          m_store(owner.m_store),
          m_allowOversell(allowOversell),
          m_post(post),
          m_movements(movements),
          m_bill(bill),
          m_lines(lines),
          m_recipes(m_store.recipes()),
          m_ingredient([this](const QString& productId) { return ingredient(productId); }) {}

    // No line sells from a recipe and the bill holds no consumption: nothing was posted for it and
    // nothing is to be, so its movements need not be read. (A posting cut short before its bill's
    // first document is finished by the checkout's repair, which names the posted lines.)
    bool postsNothing() const {
        for (const SaleStockLine& line : m_lines)
            if (!isCustomItemId(line.productId) && !RecipeEngine::selectForSale(line.productId, line.note, m_recipes).isEmpty())
                return false;
        return m_store.consumptionForBill(m_bill).isEmpty();
    }

    // Each item is posted in full before what stopped half way is settled; the items' sales are
    // written together once all are worked out, their movements in one change and their
    // documents in one write after it.
    std::expected<void, Failure> alignItems(const QStringList& items) {
        for (const QString& item : items)
            if (auto posted = postDifference(item); !posted) return posted;
        if (auto written = writeSales(); !written) return written;
        for (const QString& item : items)
            if (auto settled = settleUnfinished(item); !settled) return settled;
        return {};
    }

    // The menu items to look at, each once: the lines', those with consumption, those moved.
    QStringList items() const {
        QStringList out;
        const auto add = [&out](const QString& id) {
            if (!id.isEmpty() && !out.contains(id)) out.append(id);
        };
        for (const SaleStockLine& line : m_lines)
            if (!isCustomItemId(line.productId)) add(line.productId);
        const QList<Json> docs = m_store.consumptionForBill(m_bill);
        for (const Json& doc : docs) add(rj::text(doc, "menuItemId"));
        for (const StockMovement& movement : billMovements())
            if (isSaleOrVoid(movement) && !isIngredientMovement(movement)) add(movement.productId);
        return out;
    }

private:
    enum class Direction { sale, reversal };

    // Sale postings worked out and not written yet, in the order they were.
    struct PendingSales {
        QList<CreateStockMovementParams> moves;
        std::vector<Json> docs;
        bool oversell = false;  // the same for every sale of one run
    };

    // The bill's movements, read once: a posting looks at them for every ingredient it moves, and
    // adds those it wrote.
    const QList<StockMovement>& billMovements() const {
        if (!m_billMovements) m_billMovements = m_movements(m_bill);
        return *m_billMovements;
    }

    // The posting context of the bill's movement at `i`, taken from its note once: every item's
    // settling and every ingredient's posting looks at each movement's.
    const QString& contextAt(qsizetype i) const {
        const QList<StockMovement>& movements = billMovements();
        while (qsizetype(m_contexts.size()) <= i)
            m_contexts.push_back(contextOfNote(movements[qsizetype(m_contexts.size())].note));
        return m_contexts[std::size_t(i)];
    }

    // The ingredient as the store holds it, read once between two postings: working out a dish's
    // sale looks each of its ingredients up several times, and only a posting changes them.
    std::optional<IngredientSnap> ingredient(const QString& productId) const {
        const auto [place, added] = m_ingredients.try_emplace(productId);
        if (added) place->second = m_store.ingredient(productId);
        return place->second;
    }

    std::expected<void, Failure> post(const QList<CreateStockMovementParams>& moves, bool oversell) {
        m_ingredients.clear();
        std::expected<QList<StockMovement>, Failure> written = m_post(moves, oversell);
        if (!written) {
            // What a failed change left is read again.
            m_billMovements.reset();
            m_contexts.clear();
            return std::unexpected(written.error());
        }
        if (m_billMovements) m_billMovements->append(*written);
        return {};
    }

    double netSold(const QString& item) const {
        double net = 0.0;
        for (const StockMovement& movement : billMovements())
            if (movement.productId == item && isSaleOrVoid(movement) && !isIngredientMovement(movement))
                net += signedQty(movement);
        return Uom::roundQty(net);
    }

    // What the bill's documents hold of the item, with its sales worked out but not written yet.
    double postedQty(const QString& item) const {
        double posted = m_store.postedMenuQty(m_bill, item);
        for (const Json& doc : m_sales.docs)
            if (rj::text(doc, "menuItemId") == item) posted += rj::real(doc, "menuQty");
        return Uom::roundQty(posted);
    }

    std::optional<QString> pinnedVersion(const QString& item) const {
        if (std::optional<QString> stored = m_store.pinnedVersion(m_bill, item)) return stored;
        for (const Json& doc : m_sales.docs)
            if (rj::text(doc, "menuItemId") == item) {
                const QString version = rj::text(doc, "recipeVersionId");
                if (!version.isEmpty()) return version;
            }
        return std::nullopt;
    }

    bool contextTaken(const QString& context) const {
        if (m_store.hasConsumption(m_bill, context)) return true;
        return std::any_of(m_sales.docs.begin(), m_sales.docs.end(),
                           [&](const Json& doc) { return rj::text(doc, "clientTransactionId") == context; });
    }

    // Posts or reverses the difference between what the bill sells of the item and what was posted.
    std::expected<void, Failure> postDifference(const QString& item) {
        const QString note = noteFor(m_lines, item);
        const double posted = postedQty(item);
        if (RecipeEngine::selectForSale(item, note, m_recipes).isEmpty() && std::abs(posted) <= Uom::kZero) return {};
        const double diff = Uom::roundQty(netSold(item) - posted);
        if (diff > Uom::kZero) {
            double rem = diff;
            bool held = false;
            for (const SaleStockLine& line : m_lines) {
                if (line.productId != item) continue;
                held = true;
                if (rem <= Uom::kZero) break;
                const double part = std::min(line.quantity, rem);
                if (auto done = ensureSale(line.note, item, part); !done) return done;
                rem = Uom::roundQty(rem - part);
            }
            if (!held) return ensureSale({}, item, diff);
            if (rem > Uom::kZero) return ensureSale({}, item, rem);
        } else if (diff < -Uom::kZero) {
            return ensureReversal(note, item, -diff);
        }
        return {};
    }

    // Once the item is posted in full, a posting whose movements stand without a document is one
    // that stopped half way and is no longer wanted (its sale was given up or cut down): a sale's
    // ingredients come back and a reversal's go out again, under its own context, so a later
    // posting under that context starts from nothing.
    std::expected<void, Failure> settleUnfinished(const QString& item) {
        const QString saleMark = QStringLiteral("SALE:%1:%2:").arg(m_bill, item);
        const QString reversalMark = QStringLiteral("REV:%1:%2:").arg(m_bill, item);
        struct Moved {
            double net = 0.0;  // taken out less put back
            double unitCost = 0.0;
        };
        std::map<std::pair<QString, QString>, Moved> unfinished;  // by context and ingredient
        const QList<StockMovement>& movements = billMovements();
        for (qsizetype i = 0; i < movements.size(); ++i) {
            const StockMovement& movement = movements[i];
            if (!isSaleOrVoid(movement)) continue;
            const QString& context = contextAt(i);
            if (!context.startsWith(saleMark) && !context.startsWith(reversalMark)) continue;
            Moved& moved = unfinished[{context, movement.productId}];
            moved.net += signedQty(movement);
            moved.unitCost = movement.unitCost;
        }
        std::map<QString, bool> documented;  // by context: a context's ingredients ask once
        const auto hasDocument = [&](const QString& context) {
            const auto [place, added] = documented.try_emplace(context, false);
            if (added) place->second = m_store.hasConsumption(m_bill, context);
            return place->second;
        };
        for (const auto& [key, moved] : unfinished) {
            const auto& [context, ingredientId] = key;
            const double net = Uom::roundQty(moved.net);
            const bool sale = context.startsWith(saleMark);
            if ((sale ? net : -net) <= Uom::kZero || hasDocument(context)) continue;
            if (auto undone = post({{.productId = ingredientId,
                                     .type = sale ? StockMovementType::saleVoid : StockMovementType::sale,
                                     .quantity = std::abs(net),
                                     .unitCost = moved.unitCost,
                                     .referenceNo = m_bill,
                                     .note = ingredientNote(context)}},
                                   true);
                !undone)
                return undone;
        }
        return {};
    }

    // What the context has already moved of the ingredient, in the context's own direction:
    // taken out for a sale, put back for a reversal. So a second run moves only what is missing.
    double movedQty(const QString& ingredientId, const QString& context, Direction direction) const {
        double moved = 0.0;
        const QList<StockMovement>& movements = billMovements();
        for (qsizetype i = 0; i < movements.size(); ++i)
            if (movements[i].productId == ingredientId && isSaleOrVoid(movements[i]) &&
                contextAt(i) == context)
                moved += signedQty(movements[i]);
        if (direction == Direction::reversal) moved = -moved;
        return Uom::roundQty(std::max(moved, 0.0));
    }

    // The context itself while no document was written under it, else its next free generation.
    QString freshContext(const QString& context) const {
        QString candidate = context;
        for (int generation = 2; contextTaken(candidate); ++generation)
            candidate = context + u'#' + QString::number(generation);
        return candidate;
    }

    // What the posting still has to move: a second run moves only what is missing.
    QList<CreateStockMovementParams> movesOf(const QString& context, Direction direction,
                                             const QList<ConsumptionItem>& items) const {
        QList<CreateStockMovementParams> moves;
        for (const ConsumptionItem& item : items) {
            if (item.ingredientId.isEmpty() || item.qty <= Uom::kZero || !m_ingredient(item.ingredientId)) continue;
            const double rest = Uom::roundQty(item.qty - movedQty(item.ingredientId, context, direction));
            if (rest <= Uom::kZero) continue;
            moves.append({.productId = item.ingredientId,
                          .type = direction == Direction::sale ? StockMovementType::sale : StockMovementType::saleVoid,
                          .quantity = rest,
                          .unitCost = item.unitCost,
                          .referenceNo = m_bill,
                          .note = ingredientNote(context)});
        }
        return moves;
    }

    // The sales worked out so far, in one change of stock and, once it stands, one write of their
    // documents: a stop between the two leaves movements that the next run completes.
    std::expected<void, Failure> writeSales() {
        PendingSales sales = std::exchange(m_sales, {});
        if (!sales.moves.isEmpty())
            if (auto moved = post(sales.moves, sales.oversell); !moved) return moved;
        if (!sales.docs.empty()) m_store.putConsumptions(std::move(sales.docs));
        return {};
    }

    std::expected<void, Failure> ensureSale(const QString& note, const QString& item, double qty) {
        if (qty <= Uom::kZero) return {};
        const double before = postedQty(item);
        const double after = Uom::roundQty(before + qty);
        const QString context = freshContext(RecipeEngine::saleContextId(m_bill, item, before, after));
        const Explosion explosion =
            RecipeEngine::explodeSale(item, note, m_recipes, qty, m_ingredient, pinnedVersion(item));
        if (!explosion.recipeId) return {};
        m_sales.oversell = m_allowOversell || m_owner.m_settings.policy() != RecipeShortPolicy::blockSale;
        m_sales.moves.append(movesOf(context, Direction::sale, explosion.items));

        Json snapshot = Json::array();
        for (const ExplosionSnapshot& line : explosion.snapshot) snapshot.push_back(line.toJson());
        Json warnings = Json::array();
        for (const QString& warning : explosion.warnings) warnings.push_back(rj::str(warning));
        const std::optional<IngredientSnap> product = m_ingredient(item);
        // Filled key by key, in the stored order: a braced list builds every pair as an array first.
        // Room for its 14 keys and the 7 the store adds as it writes it, so that no growth copies
        // the items and the snapshot.
        Json doc = rj::objectWithRoom(21);
        doc["id"] = rj::str(newId());
        doc["sourceType"] = "SALE";
        doc["sourceId"] = rj::str(m_bill);
        doc["clientTransactionId"] = rj::str(context);
        doc["menuItemId"] = rj::str(item);
        doc["menuItemName"] = rj::str(product ? product->name : QString());
        doc["note"] = rj::str(note);
        doc["menuQty"] = qty;
        doc["recipeId"] = rj::str(explosion.recipeId.value_or(QString()));
        doc["recipeVersionId"] = rj::str(explosion.recipeVersionId.value_or(QString()));
        doc["items"] = itemsJson(explosion.items);
        doc["snapshot"] = std::move(snapshot);
        doc["warnings"] = std::move(warnings);
        doc["createdAtMs"] = m_owner.m_clock.nowMs();
        m_sales.docs.push_back(std::move(doc));
        return {};
    }

    std::expected<void, Failure> ensureReversal(const QString& note, const QString& item, double qty) {
        // The sales worked out before are written first, so the bill's documents stay in the order
        // of their postings.
        if (auto written = writeSales(); !written) return written;
        QString reversalNote = note;
        for (const SaleStockLine& line : m_lines)
            if (line.productId == item && !line.note.isEmpty()) {
                reversalNote = line.note;
                break;
            }
        const QList<PlannedReversal> plan =
            RecipeEngine::planReversal(reversalNote, m_store.openSales(m_bill, item), qty);
        double posted = m_store.postedMenuQty(m_bill, item);
        for (const PlannedReversal& entry : plan) {
            const double after = Uom::roundQty(posted - entry.menuQty);
            const QString context = freshContext(QStringLiteral("REV:%1:%2:%3:%4:%5")
                                                     .arg(m_bill, item, RecipeEngine::contextQty(posted),
                                                          RecipeEngine::contextQty(after), entry.saleId));
            if (const QList<CreateStockMovementParams> moves =
                    movesOf(context, Direction::reversal, entry.items);
                !moves.isEmpty())
                if (auto moved = post(moves, true); !moved) return moved;
            m_store.putConsumption({{"id", rj::str(newId())},
                                    {"sourceType", "SALE_REVERSAL"},
                                    {"sourceId", rj::str(m_bill)},
                                    {"clientTransactionId", rj::str(context)},
                                    {"menuItemId", rj::str(item)},
                                    {"note", rj::str(reversalNote)},
                                    {"menuQty", entry.menuQty},
                                    {"reversesId", rj::str(entry.saleId)},
                                    {"items", itemsJson(entry.items)},
                                    {"createdAtMs", m_owner.m_clock.nowMs()}});
            posted = m_store.postedMenuQty(m_bill, item);
        }
        return {};
    }

    RecipeSales& m_owner;
    RecipeStore& m_store;
    const bool m_allowOversell;
    const PostStockMovements& m_post;
    const ReadBillMovements& m_movements;
    const QString& m_bill;
    const QList<SaleStockLine>& m_lines;
    const QList<RecipeDoc> m_recipes;
    mutable std::map<QString, std::optional<IngredientSnap>> m_ingredients;  // read since the last posting
    const IngredientLookup m_ingredient;
    mutable std::optional<QList<StockMovement>> m_billMovements;  // none until read, and after a failed post
    mutable std::vector<QString> m_contexts;  // of m_billMovements from the first, as far as asked
    PendingSales m_sales;                                         // worked out, not written yet
};

RecipeSales::RecipeSales(RecipeStore& store, const RecipeSettings& settings, const Clock& clock)
    : m_store(store), m_settings(settings), m_clock(clock) {}

bool RecipeSales::sellsFromRecipe(const QString& productId) const { return m_store.sellsFromRecipe(productId); }

bool RecipeSales::recipesAtHand() const { return m_store.heldAtHand(); }

bool RecipeSales::hasSaleRecipe(const QString& productId, const QString& note) const {
    return m_store.hasSaleRecipe(productId, note);
}

double RecipeSales::postedMenuQty(const QString& billReference, const QString& productId) const {
    return m_store.postedMenuQty(billReference, productId);
}

std::optional<QString> RecipeSales::shortageMessage(const QList<SaleStockLine>& lines) const {
    if (m_settings.policy() != RecipeShortPolicy::blockSale) return std::nullopt;
    const QList<RecipeDoc> recipes = m_store.recipes();
    const IngredientLookup ingredient = m_store.ingredientLookup();
    Explosion need;  // the whole bill's, one item per ingredient
    for (const SaleStockLine& line : lines) {
        if (isCustomItemId(line.productId) || line.quantity <= Uom::kZero) continue;
        const QList<RecipePick> picks = RecipeEngine::selectForSale(line.productId, line.note, recipes);
        if (picks.isEmpty() || picks.first().recipe.availabilityOverride) continue;
        for (const ConsumptionItem& item :
             RecipeEngine::explodeSale(line.productId, line.note, recipes, line.quantity, ingredient).items) {
            auto same = std::find_if(need.items.begin(), need.items.end(),
                                     [&](const ConsumptionItem& held) { return held.ingredientId == item.ingredientId; });
            if (same == need.items.end())
                need.items.append(item);
            else
                same->qty = Uom::roundQty(same->qty + item.qty);
        }
    }
    const QStringList found = RecipeEngine::shortages(need, ingredient);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

std::expected<void, Failure> RecipeSales::align(bool allowOversell, const PostStockMovements& post,
                                                const ReadBillMovements& movements, const QString& billReference,
                                                const QList<SaleStockLine>& lines) {
    if (billReference.isEmpty()) return {};
    try {
        Run run(*this, allowOversell, post, movements, billReference, lines);
        if (run.postsNothing()) return {};
        return run.alignItems(run.items());
    } catch (const std::exception& error) {
        return std::unexpected(CacheFailure(QString::fromUtf8(error.what())));
    }
}

}  // namespace morvane
