// The box operations shared by normal and lazy boxes.
#include "stowbox/box/box_base_impl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "stowbox/backend/flush_together.h"
#include "stowbox/backend/storage_backend.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/compaction_strategy.h"
#include "stowbox/registry/type_name.h"
#include "stowbox/registry/type_registry.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// Keeps a box's in-memory keystore in step with its storage backend, from loading to closing or
// deletion. initialize fills the keystore from the file, and the count of superseded frames kept
// there later decides when the file is rewritten. performCompactionIfNeeded rewrites it at once,
// begins a copy that endCompactionUnderWay finishes, or puts the work off for a hold or a
// checkpoint. Closing lowers m_open first, then lets go of the keystore, the registry entry and
// the backend.
std::string lowerCaseBoxName(std::string_view name) {
    std::string lower(name);
    // Only A to Z change, whatever the locale: "Bills" becomes "bills", and bytes above 127, such
    // as parts of a UTF-8 letter, pass through as they are.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// The keystore is handed the notifier, which the class declares ahead of it, so the notifier is
// built first and destroyed after it.
BoxBaseImpl::BoxBaseImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                         const std::type_info& valueType)
    : m_engine(engine),
      m_name(lowerCaseBoxName(name)),
      m_valueType(valueType),
      m_valueTypeName(valueType == typeid(Value) ? "dynamic" : typeName(valueType)),
      m_backend(std::move(backend)),
      m_keystore(*this, m_notifier) {}

// Defined here because the header only forward-declares StorageBackend, and the unique_ptr needs
// the complete type to delete it.
BoxBaseImpl::~BoxBaseImpl() = default;

std::string BoxBaseImpl::typeDisplayName() const {
    return std::string(lazy() ? "LazyBox" : "Box") + "<" + m_valueTypeName + ">";
}

void BoxBaseImpl::checkOpen() const {
    if (!m_open) throw StowboxError("Box has already been closed.");
}

std::vector<Key> BoxBaseImpl::keys() const {
    checkOpen();
    return m_keystore.getKeys();
}

std::size_t BoxBaseImpl::length() const {
    checkOpen();
    return m_keystore.length();
}

bool BoxBaseImpl::containsKey(const Key& key) const {
    checkOpen();
    return m_keystore.containsKey(key);
}

std::size_t BoxBaseImpl::deletedEntries() const {
    return m_keystore.deletedEntries();
}

// Goes through the virtual putAll as a batch of one, so a single put meets the same checks as a
// batch.
void BoxBaseImpl::put(Key key, Value value) {
    Entries entries;
    entries.emplace_back(std::move(key), std::move(value));
    putAll(std::move(entries));
}

std::vector<Frame> BoxBaseImpl::valueFrames(Entries entries) {
    std::vector<Frame> frames;
    frames.reserve(entries.size());
    // Made in place: a frame moved is a key and a value moved once more.
    for (auto& [key, value] : entries) frames.emplace_back(std::move(key), std::move(value));
    return frames;
}

std::size_t BoxBaseImpl::clear() {
    checkOpen();
    // The file goes first: if the backend throws, the index still holds its entries.
    m_backend->clear();
    return clearIndex();
}

std::size_t BoxBaseImpl::clearIndex() {
    return m_keystore.clear();
}

void BoxBaseImpl::flush() {
    if (m_open) m_backend->flush();
}

bool BoxBaseImpl::syncFileFoundAtOpen() {
    return m_open && m_backend->syncFoundFile();
}

void BoxBaseImpl::flushTogether(std::span<BoxBaseImpl* const> boxes) {
    std::vector<StorageBackend*> backends;
    // A closed box is passed over here, while in keepWriteOrderUntilFlushedTogether one closed box
    // settles the answer for the whole set.
    for (BoxBaseImpl* box : boxes)
        if (box->m_open) backends.push_back(box->m_backend.get());
    flushBackendsTogether(backends);
}

bool BoxBaseImpl::keepWriteOrderUntilFlushedTogether(std::span<BoxBaseImpl* const> boxes) {
    std::vector<StorageBackend*> backends;
    for (BoxBaseImpl* box : boxes) {
        if (!box->m_open) return false;
        backends.push_back(box->m_backend.get());
    }
    return backendsKeepWriteOrder(backends);
}

void BoxBaseImpl::compact() {
    checkOpen();
    // With nothing superseded the rewrite would drop no frame.
    if (m_keystore.deletedEntries() == 0) return;
    m_backend->compact(m_keystore.frames());
    // Reset only after the backend returns, so a rewrite that throws leaves the count standing and
    // a later write asks again.
    m_keystore.resetDeletedEntries();
}

void BoxBaseImpl::close() {
    if (!m_open) return;
    // The engine may hold the last owner of this box.
    const std::shared_ptr<BoxBaseImpl> self = shared_from_this();
    // Lowered before the other steps, so a close called again from within one of them returns at
    // once.
    m_open = false;
    m_keystore.close();
    m_engine.unregisterBox(m_name);
    beforeClose();
    m_backend->close();
}

void BoxBaseImpl::deleteFromDisk() {
    // Keeps the box alive after unregisterBox; shared_from_this throws std::bad_weak_ptr unless a
    // shared_ptr owns the box.
    const std::shared_ptr<BoxBaseImpl> self = shared_from_this();
    // A box closed earlier has already left the registry, so only its files remain to be deleted.
    if (m_open) {
        m_open = false;
        m_keystore.close();
        m_engine.unregisterBox(m_name);
    }
    m_backend->deleteFromDisk();
}

void BoxBaseImpl::initialize() {
    m_backend->initialize(m_engine, m_keystore);
}

bool BoxBaseImpl::performCompactionIfNeeded(bool offThread) {
    // length() throws on a closed box, so the two callers further down that may come late test
    // m_open first.
    if (!defaultCompactionStrategy(length(), deletedEntries())) return false;
    // The copy under way drops itself for this write; the next write calls for a new one.
    if (m_compactionUnderWay) return false;
    if (CompactionHold::held()) {
        CompactionHold::postpone(shared_from_this());
        return false;
    }
    if (m_backend->compactionWaitsForCheckpointAhead()) {
        // compactAfterCheckpointAhead takes this flag down and calls this method again, which
        // raises it anew if the backend still has to wait.
        m_compactionWaits = true;
        return false;
    }
    if (offThread && m_backend->compactsOffThread()) {
        // While this is set, the check above turns later calls away, so a second copy is not begun
        // beside the first.
        m_compactionUnderWay = startCompaction();
        return true;
    }
    compact();
    return true;
}

bool BoxBaseImpl::compactAfterCheckpointAhead() {
    // The exchange takes the flag down even when the box is closed, so one postponement leads to
    // one retry at most.
    if (!std::exchange(m_compactionWaits, false) || !m_open) return false;
    return performCompactionIfNeeded(true);
}

bool BoxBaseImpl::endCompactionUnderWay() {
    if (!std::exchange(m_compactionUnderWay, false) || !m_open) return false;
    endCompaction();
    return true;
}

bool BoxBaseImpl::startCompaction() {
    checkOpen();
    if (m_keystore.deletedEntries() == 0) return false;
    return m_backend->startCompaction(m_keystore.frames());
}

void BoxBaseImpl::endCompaction() {
    // A false answer leaves the count as it is, so the next write finds compaction still due.
    if (m_backend->endCompaction(m_keystore.frames())) m_keystore.resetDeletedEntries();
}

}  // namespace stowbox
