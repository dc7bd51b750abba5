/*
 * Keeps recipe documents of several kinds as JSON text in one box, with an index beside it that
 * finds them by bill and by time of change. Writes tell the index first, then fill the box, then
 * refresh the copies held in memory. While the index is still being made, bills and changes are
 * answered from a worker's walk of the box plus whatever was written since; reads that need the
 * finished index make it on the spot. Sales draw from preparation batches and record those draws,
 * and a reversal works from that record to give them back.
 */
#include "features/recipe/data/recipe_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/data/walks_wait.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/utils/utf8_text.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/recipe/data/consumption_peek.h"
#include "features/recipe/data/recipe_doc_peek.h"
#include "features/recipe/data/recipe_doc_text.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/recipe_json_fields.h"
#include "features/recipe/domain/uom.h"

namespace morvane {

namespace rj = recipe_json;
using Json = RecipeStore::Json;

namespace {

// Stands in for an expiry of 0 when batches are sorted. No real millisecond stamp comes near two
// to the power of 62, so undated batches sort behind the dated ones.
constexpr std::int64_t kNoExpiry = std::int64_t{1} << 62;

// A document lies in the box under its own id. The writers skip a document whose key comes out
// empty.
std::string keyOf(const Json& doc) { return rj::text(doc, "id").toStdString(); }
QString kindOf(const Json& doc) {
    return rj::text(doc, "kind");
}
// kindOf(doc) == kind without making the text, for the reads that sort every held document by kind.
bool hasKind(const Json& doc, std::string_view kind) {
    if (!doc.is_object()) return false;
    const auto found = doc.find("kind");
    return found != doc.end() && found->is_string() && found->get_ref<const std::string&>() == kind;
}
bool isRecipe(const Json& doc) { return hasKind(doc, "recipe"); }
bool isConsumptionOf(const Json& doc, const QString& billId) {
    return hasKind(doc, "consumption") && rj::text(doc, "sourceId") == billId;
}
// Whether the index lists a document of these fields under the bill.
bool namesBill(const std::optional<RecipeDocIndexFields>& fields, const QString& billId) {
    return fields && fields->kind == "consumption" && fields->sourceId == billId.toStdString();
}
// A null counts as absent, so a field sent as null is filled in by putConsumptions and ignored by
// the merge in replaceFromSync.
bool missingOrNull(const Json& doc, const char* key) {
    const auto found = doc.find(key);
    return found == doc.end() || found->is_null();
}
// Makes " Large" and "large" the same variant or modifier when slots are compared.
QString folded(const QString& text) { return text.trimmed().toLower(); }
// Two recipes in one slot compete for the same sale, so activate archives the others it finds
// there. The menu item id is compared exactly; only the variant and modifier are folded.
bool sameSlot(const RecipeDoc& a, const RecipeDoc& b) {
    return a.menuItemId == b.menuItemId && folded(a.variantKey) == folded(b.variantKey) &&
           folded(a.modifierKey) == folded(b.modifierKey);
}
std::optional<Json> decode(const stowbox::Value& value) { return decodeRecipeDoc(value); }
// What a consumption document consumed; none for any other document.
std::optional<ConsumptionPeek> consumedBy(const Json& doc) {
    ConsumptionPeek peek = consumptionOf(doc);
    if (!peek.consumption) return std::nullopt;
    return peek;
}

RecipeDocIndexFields fieldsOf(const Json& doc) { return recipeDocIndexFieldsOf(doc); }
// The factor that turns a quantity in `from` into `to`; units that cannot convert are taken as they stand.
double unitFactor(const QString& from, const QString& to) {
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty()) return 1.0;
    return Uom::convert(from, to, 1.0).value_or(1.0);
}

}  // namespace

// A closed box leaves the store empty. Otherwise the index either agrees with the box, and the
// held documents are loaded through it, or it is remade now or later. rebuildIndex fills the held
// documents itself, which is why only the agreeing path calls loadHeld.
RecipeStore::RecipeStore(stowbox::LazyBox<stowbox::Value> docs, stowbox::LazyBox<stowbox::Value> index,
                         stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products, const Clock& clock,
                         SignedInUser signedInUser, IndexAtOpen whenDisagreeing)
    : m_box(std::move(docs)),
      m_index(std::move(index)),
      m_settings(std::move(settings)),
      m_products(std::move(products)),
      m_clock(clock),
      m_signedInUser(std::move(signedInUser)) {
    if (!m_box.isOpen()) return;
    // Taken from the keys the box holds now, to be compared with what the index last noted.
    const BillIdPrint print = BillIdPrint::ofKeys(*m_box.impl());
    if (!m_index.agreesWith(print)) {
        // An empty box has nothing worth putting off, so its index is made at once even when a
        // later making was asked for.
        if (whenDisagreeing == IndexAtOpen::madeAfterWindow && m_box.length() > 0) {
            // Marked on disk first, so a stop before the making ends leaves it to the next start.
            m_index.markToBeMade();
            m_making = std::make_shared<Making>();
        } else {
            rebuildIndex(print);
        }
        return;
    }
    loadHeld();
}

QString RecipeStore::Making::text() const {
    return t("Recipe records are being prepared (%1%). Try again in a moment.").arg(percent());
}

// Only the first note of a key is kept, because its `old` side is the document as it stood before
// the first write since the walk began. Later writes need no note: takeNotedChanges reads the
// final state from the box. Each key therefore stands once in `written`, in the order of its first
// write.
void RecipeStore::Making::note(const RecipeDocIndex::DocChange& change) {
    if (noted.try_emplace(change.key, change).second) written.push_back(change.key);
}

// Notes start afresh with each walk, so only documents written after this call are laid over what
// the walk finds.
void RecipeStore::Making::beginWalk(std::shared_future<std::shared_ptr<const RecipeWalkFinds>> walked) {
    noted.clear();
    written.clear();
    finds = std::move(walked);
}

// Brings the kinds kept in memory in from the box by the index's list of them. A listed key whose
// document is gone or cannot be decoded is passed over.
void RecipeStore::loadHeld() const {
    for (const std::string& key : m_index.heldKeys()) {
        if (const std::optional<Json> doc = read(key)) hold(key, *doc);
    }
}

// For reads that the walk's finds cannot answer. It goes through the whole box on the calling
// thread if a making is still open, and costs nothing once the index stands.
void RecipeStore::settleIndex() const {
    if (!m_making) return;
    // The worker's making, if one runs, sees it given up and drops what it made.
    m_making.reset();
    rebuildIndex(BillIdPrint::ofKeys(*m_box.impl()));
}

// Null means the index stands and is to be asked; anything else means it is still being made and
// the finds must be used together with the documents written since. The pointer lives only as long
// as the making, so a caller must not keep it past settleIndex or endMaking.
const RecipeWalkFinds* RecipeStore::walkFinds() const {
    if (!m_making) return nullptr;
    // The worker hands its finds over after one quick walk, long before the index stands.
    const std::shared_ptr<const RecipeWalkFinds> finds =
        m_making->finds.valid() ? m_making->finds.get() : std::shared_ptr<const RecipeWalkFinds>();
    // No walk was started, or it ended without finds, so there is nothing to wait for and the
    // index is made here.
    if (!finds) {
        settleIndex();
        return nullptr;
    }
    // Done once per making. A document written since the walk began is skipped, as putAll has
    // already held its newer text and the walk's copy would put the older one back.
    if (!m_making->heldTaken) {
        m_making->heldTaken = true;
        // Those written since stand as they were written.
        for (const auto& [key, doc] : finds->held())
            if (!m_making->noted.contains(key)) hold(key, doc);
    }
    return finds.get();
}

bool RecipeStore::heldAtHand() const {
    return !m_making || m_making->heldTaken || handedOver(m_making->finds);
}

// An empty function tells the caller that no making is open and there is nothing to wait for.
std::function<void()> RecipeStore::heldWait() const {
    return m_making ? waitForFinds(m_making->finds) : std::function<void()>();
}

// Pairs the first known state of each noted document with its state now. A document moved from
// bill A to B and then to C becomes a single change from A to C. One no longer in the box gets no
// `now` side. The notes are emptied in the same step, so they can be taken only once.
std::vector<RecipeDocIndex::DocChange> RecipeStore::takeNotedChanges() {
    std::vector<RecipeDocIndex::DocChange> changes;
    for (auto& [key, change] : std::exchange(m_making->noted, {})) {
        const std::optional<Json> now = m_box.containsKey(key) ? read(key) : std::nullopt;
        change.now = now ? std::optional(fieldsOf(*now)) : std::nullopt;
        change.nowConsumed = now ? consumedBy(*now) : std::nullopt;
        changes.push_back(std::move(change));
    }
    return changes;
}

void RecipeStore::endMaking() {
    // The walk's held documents, with those written since, are what the index now lists.
    if (!walkFinds()) return;
    // The made index shows the box as the walk saw it. The noted changes bring it up to the
    // present, and the print is taken from the keys as they are now, so the next start finds both
    // in agreement.
    const std::vector<RecipeDocIndex::DocChange> changes = takeNotedChanges();
    m_index.settleMade(changes, BillIdPrint::ofKeys(*m_box.impl()));
    m_making.reset();
}

// ---- indexes

void RecipeStore::hold(const std::string& key, const Json& doc) const {
    // Looked up before the map is changed, since both the kind the document had and the kind it
    // has now decide which decoded lists are dropped.
    const auto found = m_held.find(key);
    const auto changes = [&](std::string_view kind) {
        return hasKind(doc, kind) || (found != m_held.end() && hasKind(found->second, kind));
    };
    // A batch rewritten as a recipe has to leave the batch list as well as join the recipe list,
    // so both lists go.
    if (changes("recipe")) m_recipes.reset();
    if (changes("batch")) m_batches.reset();
    // Kinds that are not held stay out of memory and are read from the box each time. If the key
    // held another kind before, the old copy is erased, or read() would go on answering with it.
    if (isHeldRecipeKind(kindOf(doc).toStdString()))
        m_held[key] = doc;
    else if (found != m_held.end()) m_held.erase(found);
}

// Only the last bill asked for is kept, which suits the many questions one posting asks about one
// bill. The reference is good until the next write or a question about another bill, so callers
// that go on to write need a copy.
const RecipeStore::BillDocs& RecipeStore::billDocs(const QString& billId) const {
    // Comes before the look at the kept bill because it may rebuild the index, and that drops the
    // bill.
    const RecipeWalkFinds* finds = walkFinds();
    if (m_bill && m_bill->billId == billId) return *m_bill;
    if (finds) return m_bill.emplace(billDocsWhileMaking(billId, *finds));
    BillDocs made;
    made.billId = billId;
    for (const RecipeDocIndex::BillEntry& entry : m_index.billEntries(billId.toStdString())) {
        std::optional<Json> doc = read(entry.key);
        if (!doc || !isConsumptionOf(*doc, billId)) {
            // Remembered so that putAll does not append to this copy: a document written later may
            // already have its entry among these, and its place would then not be the last.
            made.everyEntryRead = false;
            continue;
        }
        made.docs.append(std::move(*doc));
        // Tags run parallel to docs, one for each document kept. They let findConsumption pass
        // over most documents without making their text.
        made.tags.push_back(entry.clientTransactionId);
    }
    return m_bill.emplace(std::move(made));
}

// Answers for a bill without the index: first the documents the walk placed under it, then those
// written since. The check in `take` matters most for the second group, which holds every written
// document, whatever its kind or bill.
RecipeStore::BillDocs RecipeStore::billDocsWhileMaking(const QString& billId,
                                                       const RecipeWalkFinds& finds) const {
    BillDocs made;
    made.billId = billId;
    const auto take = [&](std::optional<Json> doc) {
        if (!doc || !isConsumptionOf(*doc, billId)) return;
        // The tag has to be read before the next line moves the document away.
        made.tags.push_back(rj::text(*doc, "clientTransactionId").toStdString());
        made.docs.append(std::move(*doc));
    };
    visitWhileMaking(finds.placesOfBill(billId.toStdString()),
                     [&](const std::string&, std::optional<Json> doc) { take(std::move(doc)); });
    return made;
}

// Shows the visitor the box as it is now, although the walk is older. Places whose document was
// written since are skipped, and each of those documents is then read once in its present form.
// The visitor may get a document that does not answer its question, or none at all, and has to
// check for itself.
void RecipeStore::visitWhileMaking(
    std::vector<stowbox::KeyPlace> found,
    const std::function<void(const std::string& key, std::optional<Json> doc)>& visit) const {
    m_box.impl()
        ->placesOf(std::move(found))
        .visitFrames([&](const stowbox::KeyPlace&, stowbox::Key&& key, stowbox::Value&& value) {
            if (key.isText() && !m_making->noted.contains(key.asText())) visit(key.asText(), decode(value));
            return true;
        });
    for (const std::string& key : m_making->written) visit(key, read(key));
}

// Only after a stop between a document and its index, or at a start after an update whose
// making was not put off: the one time every document is read.
void RecipeStore::rebuildIndex(const BillIdPrint& print) const {
    // Everything kept in memory is dropped first, since hold() only touches the keys it is given
    // and a document no longer in the box would otherwise linger.
    m_held.clear();
    m_recipes.reset();
    m_batches.reset();
    m_bill.reset();
    RecipeDocIndexDraft draft;
    // In the order the documents lie in the file, as the making after the window takes them.
    m_box.impl()->places().visitFrames(
        [&](const stowbox::KeyPlace&, stowbox::Key&& key, stowbox::Value&& value) {
            if (!key.isText()) return true;
            if (const std::optional<Json> doc = draft.take(key.asText(), value)) hold(key.asText(), *doc);
            return true;
        });
    m_index.rebuild(draft, print);
}

// ---- reading

// A key no box could hold (an id named by another device's document) is simply absent.
std::optional<Json> RecipeStore::read(const std::string& key) const {
    // The held text is handed out as a copy, so a caller such as markSynced may change what it
    // gets without altering memory before the write.
    if (const auto found = m_held.find(key); found != m_held.end()) return found->second;
    if (key.empty() || key.size() > stowbox::Key::kMaxTextKeyBytes) return std::nullopt;
    const std::optional<stowbox::Value> value = m_box.get(key);
    return value ? decode(*value) : std::nullopt;
}

// Goes through the keys of the box and not the index, so it works while the index is still being
// made. Documents that cannot be decoded are left out.
QList<Json> RecipeStore::allDocs() const {
    QList<Json> out;
    for (const stowbox::Key& key : m_box.keys()) {
        if (!key.isText()) continue;
        if (std::optional<Json> doc = read(key.asText())) out.append(std::move(*doc));
    }
    return out;
}

void RecipeStore::visitConsumptionItems(
    const std::function<void(const ConsumptionItem& item, bool reversal)>& visit) const {
    if (!m_box.isOpen()) return;
    m_box.impl()->visitValues([&visit](const stowbox::Key& key, const stowbox::Value& value) {
        if (!key.isText()) return;
        const std::string* text = value.tryAs<std::string>();
        if (!text || text->empty()) return;
        // The peek tries to answer from the raw text. Only when it gives nothing is the document
        // decoded in full, so most of the cost is spared without losing a document the peek cannot
        // read.
        std::optional<ConsumptionPeek> doc = peekConsumption(*text);
        if (!doc) {
            const std::optional<Json> decoded = decode(value);
            if (!decoded) return;
            doc = consumptionOf(*decoded);
        }
        if (!doc->consumption) return;
        for (const ConsumptionItem& item : doc->items) visit(item, doc->reversal);
    });
}

// Sums the consumption of the whole box once and leaves the totals with the index, which answers
// later calls. A reversal counts with -1.0 against the 1.0 of other consumption.
QList<RecipeDocIndex::ConsumedTotal> RecipeStore::consumedTotals() const {
    settleIndex();
    if (std::optional<QList<RecipeDocIndex::ConsumedTotal>> kept = m_index.consumed()) return std::move(*kept);
    QList<RecipeDocIndex::ConsumedTotal> totals;
    visitConsumptionItems([&](const ConsumptionItem& item, bool reversal) {
        RecipeDocIndex::countConsumed(totals, item, reversal ? -1.0 : 1.0, true);
    });
    // A closed box was never visited, and its empty sum must not be kept as the real totals.
    if (m_box.isOpen()) m_index.keepConsumed(totals);
    return totals;
}

// Both ends of the range are included. The result is ordered by time of change and then by key, so
// documents with the same stamp come out in the same order each time.
QList<Json> RecipeStore::changedSince(std::int64_t sinceMs, std::int64_t untilMs) const {
    std::vector<std::tuple<std::int64_t, std::string, Json>> found;
    const auto take = [&](const std::string& key, std::optional<Json> doc) {
        if (!doc) return;
        const std::int64_t stamp = rj::whole(*doc, "updatedAtMs");
        // Checked on the document itself: the walk's finds are asked for the lower end only, and
        // the documents written since come without any limit.
        if (stamp >= sinceMs && stamp <= untilMs) found.emplace_back(stamp, key, std::move(*doc));
    };
    if (const RecipeWalkFinds* finds = walkFinds()) {
        visitWhileMaking(finds->placesChangedSince(sinceMs), take);
    } else {
        for (const std::string& key : m_index.changedSince(sinceMs, untilMs)) take(key, read(key));
    }
    // Only the stamp and the key are compared, not the documents behind them.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return std::tie(std::get<0>(a), std::get<1>(a)) <
                                                        std::tie(std::get<0>(b), std::get<1>(b)); });
    QList<Json> out;
    out.reserve(qsizetype(found.size()));
    for (auto& entry : found) out.append(std::move(std::get<2>(entry)));
    return out;
}

// Asked for on every sale and every redraw of the recipe screens: decoded once, until a recipe changes.
QList<RecipeDoc> RecipeStore::recipes() const {
    settleHeld();
    // Returned by value, so a caller can loop over the list while its own writes drop this cache,
    // as activate does.
    if (m_recipes) return *m_recipes;
    QList<RecipeDoc> out;
    for (const auto& [key, doc] : m_held) {
        if (!isRecipe(doc)) continue;
        RecipeDoc recipe = RecipeDoc::fromJson(doc);
        if (!recipe.id.isEmpty()) out.append(std::move(recipe));
    }
    return *(m_recipes = std::move(out));
}

// The id of a batch or a count gives no recipe, although those are held in the same map.
std::optional<RecipeDoc> RecipeStore::recipe(const QString& recipeId) const {
    settleHeld();
    const auto found = m_held.find(recipeId.toStdString());
    if (found == m_held.end() || !isRecipe(found->second)) return std::nullopt;
    return RecipeDoc::fromJson(found->second);
}

// Asked for by every posting of a sale: decoded once, until a batch changes.
QList<RecipeBatch> RecipeStore::batches() const {
    settleHeld();
    if (m_batches) return *m_batches;
    QList<RecipeBatch> out;
    for (const auto& [key, doc] : m_held) {
        if (hasKind(doc, "batch")) out.append(RecipeBatch::fromJson(doc));
    }
    // Newest production first. Drawing from batches uses another order, the one of
    // preparationBatchesByExpiry.
    std::stable_sort(out.begin(), out.end(), [](const RecipeBatch& a, const RecipeBatch& b) {
        return a.productionDateMs > b.productionDateMs;
    });
    return *(m_batches = std::move(out));
}

QList<Json> RecipeStore::counts() const {
    settleHeld();
    QList<Json> out;
    for (const auto& [key, doc] : m_held) {
        if (hasKind(doc, "count")) out.append(doc);
    }
    return out;
}

QHash<QString, StockCountItem> RecipeStore::latestCount() const {
    QList<Json> ordered = counts();
    // Oldest first, so a later count overwrites an earlier one below. An ingredient counted as 5
    // and later as 3 ends at 3, and one left out of the newest count keeps its last known entry.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Json& a, const Json& b) {
        return rj::whole(a, "countedAtMs") < rj::whole(b, "countedAtMs");
    });
    QHash<QString, StockCountItem> out;
    for (const Json& count : ordered) {
        for (const StockCountItem& item : rj::records<StockCountItem>(count, "items", StockCountItem::fromJson)) {
            if (!item.ingredientId.isEmpty()) out.insert(item.ingredientId, item);
        }
    }
    return out;
}

// Answers from a set of product ids that is rebuilt once it is older than kSaleSetMaxAgeMs. Writes
// do not clear it, so a change of recipe can take up to that long to show here; hasSaleRecipe
// looks at the current recipes instead.
bool RecipeStore::sellsFromRecipe(const QString& productId) const {
    const std::int64_t now = m_clock.nowMs();
    if (!m_saleSetBuiltMs || now - *m_saleSetBuiltMs > kSaleSetMaxAgeMs) {
        m_saleSet.clear();
        for (const RecipeDoc& recipe : recipes()) {
            // Only active recipes for a menu item itself count. Preparations and recipes bound to
            // a modifier do not make a product one that sells from a recipe.
            if (recipe.status == RecipeStatus::active && recipe.recipeType != RecipeType::preparation &&
                recipe.modifierKey.trimmed().isEmpty() && !recipe.menuItemId.isEmpty())
                m_saleSet.insert(recipe.menuItemId);
        }
        m_saleSetBuiltMs = now;
    }
    return m_saleSet.contains(productId);
}

bool RecipeStore::hasSaleRecipe(const QString& menuItemId, const QString& note) const {
    return !RecipeEngine::selectForSale(menuItemId, note, recipes()).isEmpty();
}

std::optional<IngredientSnap> RecipeStore::ingredient(const QString& productId) const {
    if (productId.isEmpty()) return std::nullopt;
    // Read in place, the key made once: a dish's sale looks up each of its ingredients a few times.
    std::string key = utf8Of(productId);
    // An id this long is answered like an unknown product, before a key is made of it.
    if (key.size() > 255) return std::nullopt;
    const std::shared_ptr<ProductModel> model = m_products.get(stowbox::Key(std::move(key)));
    if (!model) return std::nullopt;
    const Product& product = *model;
    // A snapshot, so later changes to the shared product do not reach into a calculation already
    // under way. A purchase price below zero counts as no cost.
    return IngredientSnap{.ingredientId = product.id, .name = product.name, .unit = product.unit,
                          .unitCost = product.purchasePrice > 0 ? product.purchasePrice : 0.0,
                          .stock = product.stock, .active = product.isActive};
}

IngredientLookup RecipeStore::ingredientLookup() const {
    // The function holds on to this store and must not be called after the store is gone.
    return [this](const QString& productId) { return ingredient(productId); };
}

// The index may list a document that has since moved to another bill, or that a stop kept from
// being written: each one is read and must still be the bill's.
QList<Json> RecipeStore::consumptionForBill(const QString& billId) const { return billDocs(billId).docs; }

// The pointer leads into the kept bill and has the same short life as the reference from billDocs.
// An empty client id finds nothing, so documents without one are not taken for each other.
const Json* RecipeStore::findConsumption(const QString& billId, const QString& clientTransactionId) const {
    if (clientTransactionId.isEmpty()) return nullptr;
    const std::string context = clientTransactionId.toStdString();
    const BillDocs& bill = billDocs(billId);
    for (std::size_t i = 0; i < bill.tags.size(); ++i) {
        const Json& doc = bill.docs[qsizetype(i)];
        // The cheap comparison of tags comes first; the document then confirms the match, since
        // the tag may have come from the index.
        if (bill.tags[i] == context && rj::text(doc, "clientTransactionId") == clientTransactionId)
            return &doc;
    }
    return nullptr;
}

std::optional<Json> RecipeStore::consumptionByClientId(const QString& billId,
                                                       const QString& clientTransactionId) const {
    if (const Json* doc = findConsumption(billId, clientTransactionId)) return *doc;
    return std::nullopt;
}

bool RecipeStore::hasConsumption(const QString& billId, const QString& clientTransactionId) const {
    return findConsumption(billId, clientTransactionId) != nullptr;
}

// What is still sold of a menu item on the bill: sales of 3 and 1 with a reversal of 2 give 2. The
// sum is rounded to clear the small remainders of adding fractions.
double RecipeStore::postedMenuQty(const QString& billId, const QString& menuItemId) const {
    double sum = 0.0;
    const QList<Json> docs = consumptionForBill(billId);
    for (const Json& doc : docs) {
        if (rj::text(doc, "menuItemId") != menuItemId) continue;
        const QString type = rj::text(doc, "sourceType");
        if (type == QLatin1String("SALE")) sum += rj::real(doc, "menuQty");
        else if (type == QLatin1String("SALE_REVERSAL")) sum -= rj::real(doc, "menuQty");
    }
    return Uom::roundQty(sum);
}

// The first sale of the item in the bill's order that names a version decides. Reversals are
// passed over, and a sale that has since been reversed still counts.
std::optional<QString> RecipeStore::pinnedVersion(const QString& billId, const QString& menuItemId) const {
    const QList<Json> docs = consumptionForBill(billId);
    for (const Json& doc : docs) {
        if (rj::text(doc, "sourceType") != QLatin1String("SALE") || rj::text(doc, "menuItemId") != menuItemId)
            continue;
        const QString version = rj::text(doc, "recipeVersionId");
        if (!version.isEmpty()) return version;
    }
    return std::nullopt;
}

QList<OpenRecipeSale> RecipeStore::openSales(const QString& billId, const QString& menuItemId) const {
    const QList<Json> docs = consumptionForBill(billId);
    // Collected in a pass of its own, so it does not matter whether a reversal stands before or
    // after its sale. Several reversals of one sale add up.
    QHash<QString, double> reversed;
    for (const Json& doc : docs) {
        const QString reverses = rj::text(doc, "reversesId");
        if (rj::text(doc, "sourceType") == QLatin1String("SALE_REVERSAL") && !reverses.isEmpty())
            reversed[reverses] += rj::real(doc, "menuQty");
    }
    QList<OpenRecipeSale> out;
    for (const Json& doc : docs) {
        if (rj::text(doc, "sourceType") != QLatin1String("SALE") || rj::text(doc, "menuItemId") != menuItemId)
            continue;
        const QString id = rj::text(doc, "id");
        // A sale that is wholly reversed is listed too; the caller has to set alreadyReversed
        // against menuQty to learn what is left.
        out.append({.alreadyReversed = reversed.value(id),
                    .id = id,
                    .items = rj::records<ConsumptionItem>(doc, "items", ConsumptionItem::fromJson),
                    .menuQty = rj::real(doc, "menuQty"),
                    .note = rj::text(doc, "note")});
    }
    return out;
}

bool RecipeStore::referenced(const QString& recipeId) const {
    settleIndex();
    return m_index.referenced(recipeId.toStdString());
}

// Builds initials, day and a running number. "red onion jam" gives ROJ, further words are ignored,
// and a blank name gives PREP. The number follows the highest one held with the same initials and
// day, so recipes that share initials also share the series.
QString RecipeStore::nextBatchNo(const QString& recipeName) const {
    const QString date = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).date().toString(QStringLiteral("yyyyMMdd"));
    QString initials;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : recipeName.trimmed().split(blanks, Qt::SkipEmptyParts)) {
        if (initials.size() == 3) break;
        initials += word.left(1).toUpper();
    }
    if (initials.isEmpty()) initials = QStringLiteral("PREP");
    settleHeld();
    const QString prefix = initials + QLatin1Char('-') + date + QLatin1Char('-');
    long long last = 0;
    for (const auto& [key, doc] : m_held) {
        if (!hasKind(doc, "batch")) continue;
        const QString number = rj::text(doc, "batchNo");
        if (!number.startsWith(prefix)) continue;
        bool ok = false;
        // A suffix that is not a number counts as 0 and does not disturb the series.
        const long long n = number.mid(prefix.size()).toLongLong(&ok);
        last = std::max(last, ok ? n : 0LL);
    }
    // Three digits are a minimum: after 7 comes 008, after 999 comes 1000.
    return prefix + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0'));
}

// ---- stamps

QString RecipeStore::userLabel() const {
    const std::optional<AuthUser> user = m_signedInUser ? m_signedInUser() : std::nullopt;
    if (!user) return {};
    const QString display = user->displayName.trimmed();
    return display.isEmpty() ? user->username : display;
}

// The id of the signed-in user serves as the outlet. With nobody signed in it is empty, and putAll
// tries again the next time such a document is written.
QString RecipeStore::outlet() const {
    const std::optional<AuthUser> user = m_signedInUser ? m_signedInUser() : std::nullopt;
    return user ? QString::number(user->id) : QString();
}

QString RecipeStore::device() const {
    const std::optional<stowbox::Value> value = m_settings.get("device_install_id");
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

// ---- writing

void RecipeStore::put(Json doc, bool touch) {
    std::vector<Json> docs;
    docs.push_back(std::move(doc));
    putAll(std::move(docs), touch);
}

// Writes a group of documents as one change. Each is compared with its stored state before any of
// them is written, so an id must not appear twice in one call. Documents without an id are dropped
// silently.
void RecipeStore::putAll(std::vector<Json> docs, bool touch) {
    std::vector<RecipeDocIndex::DocChange> changes;
    std::vector<std::pair<std::string, Json>> written;
    for (Json& doc : docs) {
        std::string key = keyOf(doc);
        if (key.empty()) continue;
        // With `touch` off the stamp stays as given. Sync relies on that: a mark or a received
        // document must not look like a new change made here.
        if (touch) doc["updatedAtMs"] = m_clock.nowMs();
        if (missingOrNull(doc, "outletId") || rj::text(doc, "outletId").isEmpty()) doc["outletId"] = rj::str(outlet());
        const bool existed = m_box.containsKey(key);
        const std::optional<Json> old = existed ? read(key) : std::nullopt;
        // `changes` and `written` grow together, and the steps below pair them by position. The
        // old side is read here because afterwards neither memory nor the box still has it, and
        // the index needs it to know what the document no longer stands for.
        changes.push_back({key, existed, old ? std::optional(fieldsOf(*old)) : std::nullopt, fieldsOf(doc),
                           old ? consumedBy(*old) : std::nullopt, consumedBy(doc)});
        written.emplace_back(std::move(key), std::move(doc));
    }
    if (written.empty()) return;
    // The cached bill is taken out while the index and the box are written, so a write that
    // fails half way leaves it to be read again. New documents of the bill join it as the index
    // lists them, last; any other change of the bill's documents drops it.
    std::optional<BillDocs> bill = std::exchange(m_bill, std::nullopt);
    std::vector<std::size_t> joining;
    for (std::size_t i = 0; bill && i < changes.size(); ++i) {
        const RecipeDocIndex::DocChange& change = changes[i];
        if (bill->everyEntryRead && !change.existed && isConsumptionOf(written[i].second, bill->billId))
            joining.push_back(i);
        else if (namesBill(change.old, bill->billId) || namesBill(change.now, bill->billId))
            bill.reset();
    }
    // No document of the bill is touched, so the copy can go back at once and stays right even if
    // the write fails.
    if (bill && joining.empty()) m_bill = std::move(bill);

    // While the index is being made, its making takes each document in from its first note.
    if (m_making) {
        for (const RecipeDocIndex::DocChange& change : changes) m_making->note(change);
    } else {
        // The index goes before the box. After a stop in between, it lists a document that is not
        // there or reads differently, which billDocs notices on reading; a document missing from
        // the index would not be found at all.
        m_index.change(changes);
    }
    stowbox::LazyBox<stowbox::Value>::Entries entries;
    entries.reserve(written.size());
    for (const auto& [key, doc] : written)
        entries.emplace_back(stowbox::Key(key), stowbox::Value(recipeDocText(doc)));
    m_box.putAll(std::move(entries));
    if (!m_making && RecipeDocIndex::rewritesConsumption(changes)) m_index.settleConsumed();
    // Memory follows only after the box has taken the documents, so a write that throws leaves the
    // held copies as they were.
    for (const auto& [key, doc] : written) hold(key, doc);
    if (bill && !joining.empty()) {
        // Held above, the written documents are not needed again: those of the bill move into it.
        for (const std::size_t i : joining) {
            bill->docs.append(std::move(written[i].second));
            bill->tags.push_back(changes[i].now->clientTransactionId);
        }
        m_bill = std::move(bill);
    }
}

// Only builds the entry. putConsumptions puts it into the same write as its document, while
// audit() writes it alone.
Json RecipeStore::auditEntry(RecipeAuditAction action, const QString& entityId, const QString& detail) const {
    const std::int64_t now = m_clock.nowMs();
    // Filled key by key, in the stored order: every posting of a sale writes one.
    Json entry = rj::objectWithRoom(10);
    entry["kind"] = "audit";
    entry["id"] = rj::str(QUuid::createUuid().toString(QUuid::WithoutBraces));
    entry["action"] = rj::str(recipeAuditActionName(action));
    entry["entityId"] = rj::str(entityId);
    entry["detail"] = rj::str(detail);
    entry["userName"] = rj::str(userLabel());
    entry["createdAtMs"] = now;
    entry["updatedAtMs"] = now;
    entry["syncStatus"] = "PENDING";
    entry["outletId"] = rj::str(outlet());
    return entry;
}

void RecipeStore::audit(RecipeAuditAction action, const QString& entityId, const QString& detail) {
    put(auditEntry(action, entityId, detail));
}

// The recipe is written before its audit entry, so a stop in between leaves no entry about a
// recipe that was not saved. Callers should go on with the returned copy, which carries the new
// stamp and user.
RecipeDoc RecipeStore::save(const RecipeDoc& recipe, RecipeAuditAction action) {
    const RecipeDoc stamped = recipe.copyWith(m_clock.nowMs(), userLabel());
    put(stamped.toJson());
    audit(action, stamped.id, stamped.name);
    return stamped;
}

// Makes one version of the recipe the active one and clears its slot of other active recipes. The
// last draft in the list is chosen. With version 1 active and version 2 a draft, 2 becomes active
// and 1 archived; earlier drafts stay drafts.
RecipeDoc RecipeStore::activate(const RecipeDoc& recipe) {
    const std::int64_t now = m_clock.nowMs();
    const QString user = userLabel();
    QList<RecipeVersion> versions = recipe.versions;
    qsizetype picked = -1;
    for (qsizetype i = versions.size() - 1; i >= 0 && picked < 0; --i) {
        if (versions[i].status == RecipeStatus::draft) picked = i;
    }
    if (picked < 0) {
        const qsizetype n = versions.size();
        const std::optional<RecipeVersion> active = recipe.activeVersion();
        // Without a draft, a new version takes over the lines of the active one, or starts empty.
        // It is added as a draft so that the loop below activates it like any other; with two
        // versions present it gets number 3.
        versions.append({.id = QStringLiteral("v-%1-%2").arg(n + 1).arg(now),
                         .number = n + 1,
                         .status = RecipeStatus::draft,
                         .createdAtMs = now,
                         .effectiveAtMs = 0,
                         .createdBy = user,
                         .ingredients = active ? active->ingredients : QList<RecipeLine>{}});
        picked = n;
    }
    for (qsizetype i = 0; i < versions.size(); ++i) {
        if (i == picked) {
            versions[i].status = RecipeStatus::active;
            versions[i].effectiveAtMs = now;
        } else if (versions[i].status == RecipeStatus::active) {
            versions[i].status = RecipeStatus::archived;
        }
    }
    const RecipeDoc written = recipe.copyWith(now, user, RecipeStatus::active, versions);
    put(written.toJson());
    for (const RecipeDoc& other : recipes()) {
        // The recipe itself has just been written as active and would match its own slot, so it is
        // left out by id.
        if (other.id == recipe.id || other.status != RecipeStatus::active || !sameSlot(other, recipe)) continue;
        QList<RecipeVersion> otherVersions = other.versions;
        for (RecipeVersion& version : otherVersions) {
            if (version.status == RecipeStatus::active) version.status = RecipeStatus::archived;
        }
        put(other.copyWith(now, user, RecipeStatus::archived, otherVersions).toJson());
    }
    audit(RecipeAuditAction::recipeActivated, recipe.id, recipe.name);
    // Read again, because the write may have set a later stamp and filled in the outlet.
    return this->recipe(recipe.id).value_or(written);
}

void RecipeStore::archive(const QString& recipeId) {
    const std::optional<RecipeDoc> stored = recipe(recipeId);
    if (!stored) return;
    put(stored->copyWith(m_clock.nowMs(), userLabel(), RecipeStatus::archived).toJson());
    audit(RecipeAuditAction::recipeArchived, stored->id, stored->name);
}

// The one place that deletes a document. A recipe goes only while it is a draft and nothing refers
// to it, so that no other document is left pointing at a missing recipe.
bool RecipeStore::removeDraft(const QString& recipeId) {
    const std::optional<RecipeDoc> stored = recipe(recipeId);
    if (!stored || stored->status != RecipeStatus::draft || referenced(recipeId)) return false;
    const std::string key = recipeId.toStdString();
    const std::optional<Json> old = read(key);
    // The index can be changed directly here: referenced() has already finished any making under
    // way, so no note is needed. As in putAll, the index comes before the box.
    m_index.change(key, true, old ? std::optional(fieldsOf(*old)) : std::nullopt, std::nullopt);
    m_box.deleteKey(key);
    // hold() can only take a document in, so the copy and the decoded recipe list are dropped by
    // hand.
    m_held.erase(key);
    m_recipes.reset();
    return true;
}

void RecipeStore::saveBatch(const RecipeBatch& batch) {
    put(batch.toJson());
    audit(RecipeAuditAction::batchCreated, batch.id, batch.batchNo);
}

// Each stocktake becomes a document of its own and replaces none. latestCount later merges them by
// countedAtMs.
void RecipeStore::saveCount(const QList<StockCountItem>& items) {
    const std::int64_t now = m_clock.nowMs();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    put(Json{{"kind", "count"},
             {"id", rj::str(id)},
             {"countedAtMs", now},
             {"updatedAtMs", now},
             {"userName", rj::str(userLabel())},
             {"outletId", rj::str(outlet())},
             {"syncStatus", "PENDING"},
             {"items", rj::array(items)}});
    audit(RecipeAuditAction::physicalStockEntered, id, QStringLiteral("%1 items").arg(items.size()));
}

// Leaves a trace only; neither this nor auditAdjustment touches the stock itself.
void RecipeStore::auditWastage(const QString& entityId, const QString& detail) {
    audit(RecipeAuditAction::wastageCreated, entityId, detail);
}

void RecipeStore::auditAdjustment(const QString& entityId) {
    audit(RecipeAuditAction::stockAdjusted, entityId, QStringLiteral("Physical stock correction"));
}

// ---- consumption and preparation batches

void RecipeStore::putConsumption(Json consumption) {
    std::vector<Json> consumptions;
    consumptions.push_back(std::move(consumption));
    putConsumptions(std::move(consumptions));
}

// Goes through the documents in order and gathers them into as few writes as it can. What is
// gathered is written early in two cases: a reversal has to read the documents before it, or
// batches are about to change.
void RecipeStore::putConsumptions(std::vector<Json> consumptions) {
    std::vector<Json> docs;  // those not written yet, each document followed by its audit entry
    for (Json& consumption : consumptions) {
        // The kind is set whatever came in, since bill lookups see only this kind. The fields
        // after it are filled only where absent, so values the caller brought along are kept here.
        consumption["kind"] = "consumption";
        if (missingOrNull(consumption, "updatedAtMs")) consumption["updatedAtMs"] = m_clock.nowMs();
        if (missingOrNull(consumption, "syncStatus")) consumption["syncStatus"] = "PENDING";
        if (missingOrNull(consumption, "deviceId")) consumption["deviceId"] = rj::str(device());
        if (missingOrNull(consumption, "outletId")) consumption["outletId"] = rj::str(outlet());
        if (missingOrNull(consumption, "userName")) consumption["userName"] = rj::str(userLabel());
        const QString type = rj::text(consumption, "sourceType");
        const bool sale = type == QLatin1String("SALE");
        const bool reversal = type == QLatin1String("SALE_REVERSAL");
        // The moves are worked out before anything is written and kept with the document, so what a
        // reversal gives back always follows what its sale took.
        // A reversal reads the documents of its sale's bill, so those before it are written first.
        if (reversal && !docs.empty()) putAll(std::exchange(docs, {}));
        QList<BatchMove> moves;
        if (sale) {
            // Read in place: the items can be many, and a sale without them draws nothing.
            if (const auto found = consumption.find("items"); found != consumption.end())
                moves = drawBatches(*found);
        } else if (reversal) {
            moves = restoreBatches(consumption);
        }
        if (sale || reversal) {
            // Recorded even when empty. An empty list tells restoreBatches that the sale drew
            // nothing, whereas a missing one makes it choose batches by itself. Quantities are in
            // the unit of the batch, not of the item.
            Json recorded = Json::array();
            for (const BatchMove& move : moves)
                recorded.push_back({{"batchId", rj::str(move.batchId)},
                                    {"ingredientId", rj::str(move.ingredientId)},
                                    {"qty", Uom::roundQty(move.qty)}});
            consumption[kBatchMovesKey] = std::move(recorded);
        }
        // The document and its audit entry in one append, after one change of the index.
        Json entry = auditEntry(
            reversal ? RecipeAuditAction::consumptionReversed : RecipeAuditAction::consumptionPosted,
            rj::text(consumption, "id"), rj::text(consumption, "clientTransactionId"));
        docs.push_back(std::move(consumption));
        docs.push_back(std::move(entry));
        // The batches change only once their document is on disk, and the next document draws
        // from them as changed.
        if (moves.isEmpty()) continue;
        putAll(std::exchange(docs, {}));
        writeBatchMoves(moves, reversal);
    }
    if (!docs.empty()) putAll(std::move(docs));
}

QList<RecipeBatch> RecipeStore::preparationBatchesByExpiry() const {
    QList<RecipeBatch> out;
    // A batch without a preparation product cannot be matched to an ingredient and is left out.
    for (const RecipeBatch& batch : batches()) {
        if (!batch.preparationProductId.isEmpty()) out.append(batch);
    }
    std::stable_sort(out.begin(), out.end(), [](const RecipeBatch& a, const RecipeBatch& b) {
        const std::int64_t ea = a.expiryMs == 0 ? kNoExpiry : a.expiryMs;
        const std::int64_t eb = b.expiryMs == 0 ? kNoExpiry : b.expiryMs;
        // The batch that expires soonest comes first, and for equal dates the one produced
        // earlier. Undated batches compare as equal to each other, so among them the oldest
        // production leads.
        return ea != eb ? ea < eb : a.productionDateMs < b.productionDateMs;
    });
    return out;
}

// Plans which batches cover the items and how much each gives, without changing any. What the
// batches cannot cover simply gets no move.
QList<RecipeStore::BatchMove> RecipeStore::drawBatches(const Json& items) const {
    QList<BatchMove> moves;
    if (!items.is_array()) return moves;
    const QList<RecipeBatch> candidates = preparationBatchesByExpiry();
    // Counts down across all the items, so two items of the same ingredient cannot both draw the
    // same remainder.
    QHash<QString, double> remaining;
    for (const RecipeBatch& batch : candidates) remaining.insert(batch.id, batch.remainingQty);
    for (const Json& entry : items) {
        if (!entry.is_object()) continue;
        const QString ingredient = rj::text(entry, "ingredientId");
        const QString unit = rj::text(entry, "unit");
        double left = rj::real(entry, "qty");
        if (ingredient.isEmpty() || left <= 0) continue;
        for (const RecipeBatch& batch : candidates) {
            if (left <= Uom::kZero) break;
            if (batch.preparationProductId != ingredient) continue;
            double& rem = remaining[batch.id];
            if (rem <= Uom::kZero) continue;
            // Works in the unit of the batch and converts back. For 500 g with batches of 0.3 kg
            // and 1 kg the factor is 0.001: the first gives 0.3, which leaves 200 g, and the
            // second gives 0.2.
            const double toBatch = unitFactor(unit, batch.yieldUnit);
            const double take = std::min(left * toBatch, rem);
            rem = std::max(0.0, rem - take);
            left -= take / toBatch;
            moves.append({batch.id, ingredient, take});
        }
    }
    return moves;
}

// Plans what a reversal returns to the batches. Where the draws of its sale are recorded, it
// follows them in their order and gives no batch more than is still out.
QList<RecipeStore::BatchMove> RecipeStore::restoreBatches(const Json& reversal) const {
    QList<BatchMove> moves;
    const auto found = reversal.find("items");
    if (found == reversal.end() || !found->is_array()) return moves;
    const QString saleId = rj::text(reversal, "reversesId");
    const std::optional<Json> sale = saleId.isEmpty() ? std::nullopt : read(saleId.toStdString());
    // What is still out of each batch for this sale: its draws less what earlier reversals gave back.
    QList<BatchMove> open;
    // A recorded but empty list counts as known. A sale that names no id or cannot be read counts
    // as unknown, like one without the list.
    const bool drawsKnown = sale && sale->contains(kBatchMovesKey);
    if (drawsKnown) {
        for (const Json& draw : sale->value(kBatchMovesKey, Json::array()))
            open.append({rj::text(draw, "batchId"), rj::text(draw, "ingredientId"), rj::real(draw, "qty")});
        const QList<Json> docs = consumptionForBill(rj::text(*sale, "sourceId"));
        for (const Json& doc : docs) {
            // The reversal itself is left out in case it is already stored; otherwise its own
            // earlier returns would reduce what it may give now.
            if (rj::text(doc, "reversesId") != saleId || rj::text(doc, "id") == rj::text(reversal, "id")) continue;
            for (const Json& given : doc.value(kBatchMovesKey, Json::array())) {
                double back = rj::real(given, "qty");
                // One return may cover several draws from the same batch, so it is spread over
                // them until used up. With 0.3 and 0.2 drawn from two batches and 0.1 already
                // given back to the first, 0.2 is still open in each.
                for (BatchMove& draw : open) {
                    if (back <= Uom::kZero) break;
                    if (draw.batchId != rj::text(given, "batchId")) continue;
                    const double part = std::min(back, draw.qty);
                    draw.qty -= part;
                    back -= part;
                }
            }
        }
    }
    QHash<QString, RecipeBatch> byId;
    for (const RecipeBatch& batch : batches()) byId.insert(batch.id, batch);
    if (!drawsKnown) {
        // A sale recorded without its draws (another counter's older build): each item goes back
        // whole to the first batch of its product, the one that expires first.
        const QList<RecipeBatch> ordered = preparationBatchesByExpiry();
        for (const Json& entry : *found) {
            if (!entry.is_object()) continue;
            const double qty = rj::real(entry, "qty");
            const QString ingredient = rj::text(entry, "ingredientId");
            if (ingredient.isEmpty() || qty <= 0) continue;
            for (const RecipeBatch& batch : ordered) {
                if (batch.preparationProductId != ingredient) continue;
                moves.append({batch.id, ingredient, qty * unitFactor(rj::text(entry, "unit"), batch.yieldUnit)});
                break;
            }
        }
        return moves;
    }
    for (const Json& entry : *found) {
        if (!entry.is_object()) continue;
        const QString ingredient = rj::text(entry, "ingredientId");
        const QString unit = rj::text(entry, "unit");
        double left = rj::real(entry, "qty");
        if (ingredient.isEmpty() || left <= 0) continue;
        for (BatchMove& draw : open) {
            if (left <= Uom::kZero) break;
            // A draw whose batch no longer exists cannot take anything back; the loop moves on and
            // offers the quantity to the later draws of the ingredient.
            if (draw.ingredientId != ingredient || draw.qty <= Uom::kZero || !byId.contains(draw.batchId)) continue;
            const double toBatch = unitFactor(unit, byId.value(draw.batchId).yieldUnit);
            // Limited to what is still open. With 0.2 kg open in each of two batches, a return of
            // 300 g gives 0.2 to the first and 0.1 to the second.
            const double give = std::min(left * toBatch, draw.qty);
            draw.qty -= give;
            left -= give / toBatch;
            moves.append({draw.batchId, ingredient, give});
        }
    }
    return moves;
}

// Adds the moves to the batches for a reversal and takes them off for a sale. Each batch is
// written on its own.
void RecipeStore::writeBatchMoves(const QList<BatchMove>& moves, bool give) {
    for (const BatchMove& move : moves) {
        // Looked up afresh for every move: put() has updated the held copy by then, so two moves
        // on one batch add up instead of the second undoing the first.
        const auto found = m_held.find(move.batchId.toStdString());
        if (found == m_held.end()) continue;
        RecipeBatch batch = RecipeBatch::fromJson(found->second);
        // Kept at zero or above, so a draw larger than the remainder empties the batch.
        batch.remainingQty = Uom::roundQty(std::max(0.0, batch.remainingQty + (give ? move.qty : -move.qty)));
        batch.updatedAtMs = m_clock.nowMs();
        put(batch.toJson());
    }
}

// ---- sync

// Only the documents changed after `since` are read, through the index by time of change.
SyncJson RecipeStore::payloadSince(std::int64_t since, std::int64_t until) const {
    SyncJson out = SyncJson::array();
    // A starting point below 1 asks for everything up to `until`, documents without a proper stamp
    // included, and reads the box directly.
    if (since < 1) {
        for (const Json& doc : allDocs())
            if (rj::whole(doc, "updatedAtMs") <= until) out.push_back(doc);
        return out;
    }
    // A push waits for the making rather than make it on the screen thread (see pushWaitsFor).
    if (m_making) throw RecipeIndexPending(m_making->text().toStdString());
    // The start is exclusive here but inclusive in changedSince, hence the 1: from 1000 until 2000
    // sends the stamps 1001 to 2000.
    for (Json& doc : changedSince(since + 1, until)) out.push_back(std::move(doc));
    return out;
}

std::optional<QString> RecipeStore::pushWaitsFor(std::int64_t since) const {
    // A device that never pushed lists every document without the index.
    if (since < 1 || !m_making) return std::nullopt;
    return m_making->text();
}

void RecipeStore::markSynced(const QStringList& ids, std::int64_t cut) {
    std::vector<Json> marked;
    std::set<std::string> taken;
    for (const QString& id : ids) {
        const std::string key = id.toStdString();
        // A repeated id is taken once, because putAll compares every document with the stored
        // state before writing any and would count the same change twice.
        if (key.empty() || !taken.insert(key).second) continue;
        std::optional<Json> doc = read(key);
        // One changed again after the push took it still has that change to send.
        if (!doc || rj::text(*doc, "syncStatus") == QLatin1String("SYNCED") || rj::whole(*doc, "updatedAtMs") > cut)
            continue;
        (*doc)["syncStatus"] = "SYNCED";
        marked.push_back(std::move(*doc));
    }
    // The stamp is left alone; a new one would make each document look changed after the push and
    // send it again.
    putAll(std::move(marked), false);
}

void RecipeStore::renameBill(const QString& from, const QString& to) {
    if (from.isEmpty() || from == to) return;
    // Loops over a copy of the list, since each put() drops the kept bill. After a stop half way,
    // the documents already moved are no longer found under `from`, so a second call takes up only
    // the rest.
    for (Json doc : consumptionForBill(from)) {
        doc["sourceId"] = rj::str(to);
        // The client id moves along with the bill, so that looking up a posting under the new bill
        // id still finds it.
        doc["clientTransactionId"] =
            rj::str(contextForRenamedBill(rj::text(doc, "clientTransactionId"), from, to));
        doc["syncStatus"] = "PENDING";
        put(std::move(doc));
    }
}

// Takes in one document from sync. An unknown or newer one replaces the local document whole, an
// older one is ignored, and one with the same stamp only adds its sync fields.
void RecipeStore::replaceFromSync(const SyncJson& incoming) {
    if (!incoming.is_object()) return;
    const std::string key = keyOf(incoming);
    if (key.empty()) return;
    if (key.size() > stowbox::Key::kMaxTextKeyBytes) throw std::invalid_argument("the document id is too long to be kept");
    // Accepts the stamp under either spelling. It is stored as updatedAtMs below, the only
    // spelling the rest of the store reads.
    const auto stampOf = [](const Json& doc) {
        const auto camel = doc.find("updatedAtMs");
        if (camel != doc.end() && camel->is_number()) return rj::whole(doc, "updatedAtMs");
        return rj::whole(doc, "updated_at_ms");
    };
    const std::int64_t incomingStamp = stampOf(incoming);
    std::optional<Json> local = read(key);
    const std::int64_t localStamp = local ? rj::whole(*local, "updatedAtMs") : 0;
    if (!local || incomingStamp > localStamp) {
        Json doc = incoming;
        doc["updatedAtMs"] = incomingStamp;
        // Keeps the sender's stamp, so the same document arriving again compares as equal and not
        // as older than the local one.
        put(std::move(doc), false);
        return;
    }
    if (incomingStamp != localStamp) return;
    // Most are this counter's own documents coming back as it pushed them: those change nothing.
    bool changed = false;
    const auto take = [&](const char* field, const Json& value) {
        // An equal value is no change, so a document that comes back as it was sent causes no
        // write.
        const auto stored = local->find(field);
        if (stored != local->end() && *stored == value) return;
        (*local)[field] = value;
        changed = true;
    };
    for (const char* field : {"verifyStatus", "serverReceivedAt"}) {
        if (!missingOrNull(incoming, field)) take(field, incoming[field]);
    }
    if (rj::text(incoming, "syncStatus") == QLatin1String("SYNCED")) take("syncStatus", "SYNCED");
    if (changed) put(std::move(*local), false);
}

}  // namespace morvane
