// A lazy box opens from the key index kept beside its log, reading only the frames appended since,
// and never from an index that no longer describes the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stowbox/backend/backend_manager.h"
#include "stowbox/box/box.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_places.h"
#include "stowbox/box/key_entry.h"
#include "stowbox/box/key_print.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/io/key_index_file.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Contents = std::map<std::string, std::string>;
using Op = FaultInjectingFileSystem::Operation;

constexpr std::size_t kValueBytes = 5000;
// Enough frames that the log is worth an index, with a fifth of its keys deleted and compacted away.
constexpr int kKeys = 2 * static_cast<int>(KeyIndexFile::kWorthKeepingBytes / kValueBytes);

std::string valueOf(int n, int round) {
    return std::to_string(round) + ":" + std::string(kValueBytes, static_cast<char>('a' + n % 26));
}

std::shared_ptr<StowboxCipher> testCipher() {
    std::vector<std::uint8_t> key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return std::make_shared<StowboxAesCipher>(key);
}

// One engine over the test folder, through a file system that counts reads and fails on demand.
struct Opened {
    std::shared_ptr<FaultInjectingFileSystem> fs;
    std::unique_ptr<StowboxImpl> engine;
    std::optional<LazyBox<Value>> box;
};

class LazyBoxKeyIndex : public ::testing::Test {
protected:
    std::string log() const { return m_folder.file("bills.stowbox"); }
    std::string index() const { return m_folder.file("bills.stowboxi"); }
    // The log length the index on disk covers, as its header says.
    std::uint64_t indexedEnd() const {
        const Bytes bytes = TempFolder::readBytes(index());
        std::uint64_t end = 0;
        for (int i = 0; i < 8; ++i) end |= std::uint64_t(bytes.at(8 + i)) << (8 * i);
        return end;
    }

    Opened open(std::shared_ptr<FaultInjectingFileSystem> fs = std::make_shared<FaultInjectingFileSystem>()) {
        Opened opened{fs, std::make_unique<StowboxImpl>(std::make_shared<BackendManager>(fs)), std::nullopt};
        opened.engine->init(m_folder.path());
        opened.box = opened.engine->openLazyBox<Value>("bills", m_cipher);
        return opened;
    }

    // Writes the box's first state through the engine and closes it, which keeps an index:
    // every key put twice (so superseded frames stand in the log), then every fifth deleted.
    void writeFirstState() {
        Opened opened = open();
        for (int round = 0; round < 2; ++round)
            for (int n = 0; n < kKeys; ++n) put(*opened.box, n, round);
        for (int n = 0; n < kKeys; n += 5) {
            opened.box->deleteKey(keyOf(n));
            m_expected.erase(keyOf(n));
        }
    }

    void put(LazyBox<Value>& box, int n, int round) {
        box.put(keyOf(n), Value(valueOf(n, round)));
        m_expected[keyOf(n)] = valueOf(n, round);
    }

    static std::string keyOf(int n) { return "bill-" + std::to_string(n); }

    static Contents contents(LazyBox<Value>& box) {
        Contents read;
        for (const Key& key : box.keys()) read[key.asText()] = box.get(key)->as<std::string>();
        return read;
    }

    // What a box opened by a walk of the whole log holds: its keys, count and superseded frames.
    struct Walked {
        std::vector<Key> keys;
        std::size_t superseded;
        KeyPrint print;
    };
    Walked walkWithoutIndex() {
        const Bytes kept = TempFolder::readBytes(index());
        std::remove(index().c_str());
        Opened opened = open();
        Walked walked{opened.box->keys(), opened.box->impl()->deletedEntries(),
                      opened.box->impl()->keyPrint()};
        opened.box->impl()->close();
        TempFolder::writeBytes(index(), kept);
        return walked;
    }

    TempFolder m_folder;
    std::shared_ptr<StowboxCipher> m_cipher = testCipher();
    Contents m_expected;
};

TEST_F(LazyBoxKeyIndex, AReopenedBoxTakesItsKeysFromTheIndexAndReadsOnlyTheFramesAppendedSince) {
    writeFirstState();
    ASSERT_TRUE(std::filesystem::exists(index()));
    const std::uint64_t indexedLength = indexedEnd();
    {
        // A few frames after the index, too few for a new one: an overwrite, a delete, a new key.
        Opened opened = open();
        put(*opened.box, 1, 7);
        opened.box->deleteKey(keyOf(2));
        m_expected.erase(keyOf(2));
        put(*opened.box, kKeys + 1, 0);
    }
    const std::uint64_t tail = std::filesystem::file_size(log()) - indexedLength;
    const Walked walked = walkWithoutIndex();

    Opened opened = open();
    // The index's check reads a few kilobytes before its end; the rest is the tail.
    EXPECT_LE(opened.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes + tail);
    EXPECT_EQ(opened.box->keys(), walked.keys);
    EXPECT_EQ(opened.box->length(), m_expected.size());
    EXPECT_EQ(opened.box->impl()->deletedEntries(), walked.superseded);
    EXPECT_EQ(opened.box->impl()->keyPrint(), walked.print);
    EXPECT_EQ(walked.print.count, static_cast<std::int64_t>(m_expected.size()));
    EXPECT_EQ(contents(*opened.box), m_expected);
}

// The places of a box opened from its index are taken without reading the index's entries, which
// the walk's thread reads later: by then the box has changed and closed, its index written anew,
// and the walk still reads each live value once, as it stood when the places were taken.
TEST_F(LazyBoxKeyIndex, PlacesTakenFromTheIndexReadLaterGiveTheValuesAsTheyStoodWhenTaken) {
    writeFirstState();
    Opened opened = open();
    // Changes since the index: a key of it written again, one deleted, a new key.
    put(*opened.box, 1, 7);
    opened.box->deleteKey(keyOf(2));
    m_expected.erase(keyOf(2));
    put(*opened.box, kKeys + 1, 0);
    const Contents taken = m_expected;

    const CompactionHold hold;
    const std::uint64_t indexReadBefore = opened.fs->bytesRead(index());
    LazyBoxPlaces places = opened.box->impl()->places(2);
    EXPECT_EQ(opened.fs->bytesRead(index()), indexReadBefore) << "the index was read on the box's thread";
    EXPECT_EQ(places.size(), taken.size());

    // Then every key written again, enough for the close to write a new index, a few deleted and
    // one more new.
    for (int n = 0; n < kKeys; ++n) put(*opened.box, n, 9);
    opened.box->deleteKey(keyOf(4));
    put(*opened.box, kKeys + 2, 0);
    const std::uint64_t indexedBefore = indexedEnd();
    opened.box->impl()->close();
    ASSERT_NE(indexedEnd(), indexedBefore) << "the close wrote no new index";

    Contents read;
    std::size_t frames = 0;
    std::thread walker([&] {
        places.visitFrames([&](const KeyPlace&, Key&& key, Value&& value) {
            ++frames;
            read[key.asText()] = value.as<std::string>();
            return true;
        });
    });
    walker.join();
    EXPECT_EQ(frames, taken.size()) << "a value read twice or left out";
    EXPECT_EQ(read, taken);
}

// The index as builds before the mapped layout wrote it, read whole: each key's place after its
// header, then a CRC of every byte.
Bytes wholeReadIndexOf(LazyBox<Value>& box, const Bytes& log, std::uint32_t seed) {
    Bytes out;
    const auto put = [&out](auto value) {
        for (std::size_t i = 0; i < sizeof value; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const std::size_t checkedFrom =
        log.size() - std::min<std::size_t>(log.size(), KeyIndexFile::kCheckedLogBytes);
    put(std::uint32_t{0x494B4253});
    put(std::uint32_t{1});
    put(std::uint64_t{log.size()});
    put(seed);
    put(Crc32::compute(std::span(log).subspan(checkedFrom)));
    put(std::uint64_t{box.impl()->deletedEntries()});
    put(std::uint64_t{box.length()});
    for (const Key& key : box.keys()) {
        const KeyPlace place = *box.impl()->place(key);
        put(static_cast<std::uint64_t>(place.offset));
        put(place.length);
        put(std::uint8_t{1});
        put(static_cast<std::uint8_t>(key.asText().size()));
        out.insert(out.end(), key.asText().begin(), key.asText().end());
    }
    put(Crc32::compute(out));
    return out;
}

TEST_F(LazyBoxKeyIndex, AnIndexOfTheOlderLayoutOpensTheBoxAndIsWrittenAnewInTheMappedOne) {
    writeFirstState();
    const Walked walked = walkWithoutIndex();
    {
        Opened opened = open();
        TempFolder::writeBytes(
            index(), wholeReadIndexOf(*opened.box, TempFolder::readBytes(log()), m_cipher->keyCrc()));
    }
    const Bytes older = TempFolder::readBytes(index());
    {
        Opened opened = open();
        // The older index's check, then the new one's.
        EXPECT_LE(opened.fs->bytesRead(log()), 2 * KeyIndexFile::kCheckedLogBytes);
        EXPECT_GE(opened.fs->bytesRead(index()), older.size());
        EXPECT_EQ(opened.box->keys(), walked.keys);
        EXPECT_EQ(opened.box->impl()->deletedEntries(), walked.superseded);
        EXPECT_EQ(opened.box->impl()->keyPrint(), walked.print);
        EXPECT_EQ(contents(*opened.box), m_expected);
    }
    EXPECT_EQ(TempFolder::readBytes(index()).at(4), 2);
    Opened again = open();
    EXPECT_LE(again.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
    EXPECT_EQ(again.box->impl()->keyPrint(), walked.print);
    EXPECT_EQ(contents(*again.box), m_expected);
}

TEST_F(LazyBoxKeyIndex, ALogWithoutAnIndexOpensAsBeforeKeepsItsBytesAndGetsOne) {
    writeFirstState();
    std::remove(index().c_str());
    const Bytes before = TempFolder::readBytes(log());
    {
        Opened opened = open();
        EXPECT_GE(opened.fs->bytesRead(log()), before.size());
        EXPECT_EQ(contents(*opened.box), m_expected);
    }
    EXPECT_EQ(TempFolder::readBytes(log()), before);
    EXPECT_TRUE(std::filesystem::exists(index()));
    Opened again = open();
    EXPECT_LE(again.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
    EXPECT_EQ(contents(*again.box), m_expected);
}

TEST_F(LazyBoxKeyIndex, AnIndexDamagedCutOrOfAnotherLogIsNotUsedAndIsWrittenAnew) {
    writeFirstState();
    const Bytes good = TempFolder::readBytes(index());
    const Bytes goodLog = TempFolder::readBytes(log());
    struct Damage {
        const char* name;
        std::function<void(Bytes& index, Bytes& log)> apply;
    };
    const auto flip = [](std::size_t at) { return [at](Bytes& index, Bytes&) { index[at % index.size()] ^= 0x40; }; };
    const Damage damages[] = {
        {"a byte of the header", flip(3)},
        {"the covered length", flip(9)},
        {"the seed", flip(17)},
        {"the key count", flip(33)},
        {"a key's offset", flip(45)},
        {"a key's text", flip(good.size() / 2)},
        {"the index's own CRC", flip(good.size() - 1)},
        {"cut to its header", [](Bytes& index, Bytes&) { index.resize(20); }},
        {"cut in its last key", [](Bytes& index, Bytes&) { index.resize(index.size() - 7); }},
        {"empty", [](Bytes& index, Bytes&) { index.clear(); }},
        {"the log cut back before its end",
         [](Bytes&, Bytes& log) { log.resize(log.size() - kValueBytes * 3); }},
        {"the log's last bytes changed, its length kept",
         [](Bytes&, Bytes& log) { log[log.size() - 100] ^= 0x01; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Bytes damagedIndex = good;
        Bytes damagedLog = goodLog;
        damage.apply(damagedIndex, damagedLog);
        // What the whole log's walk makes of the damaged log, in a folder without an index.
        Contents walked;
        {
            TempFolder plain;
            TempFolder::writeBytes(plain.file("bills.stowbox"), damagedLog);
            StowboxImpl engine;
            engine.init(plain.path());
            LazyBox<Value> box = engine.openLazyBox<Value>("bills", m_cipher);
            walked = contents(box);
        }
        TempFolder::writeBytes(index(), damagedIndex);
        TempFolder::writeBytes(log(), damagedLog);
        {
            Opened opened = open();
            EXPECT_GE(opened.fs->bytesRead(log()), std::filesystem::file_size(log()));
            EXPECT_EQ(contents(*opened.box), walked);
        }
        Opened again = open();
        EXPECT_LE(again.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
        EXPECT_EQ(contents(*again.box), walked);
        again.box->impl()->close();
        // Kept aside by the recovery of a cut log; the next case starts from the good log.
        for (const std::string& name : m_folder.fileNames())
            if (name.find(".cut-") != std::string::npos) std::remove(m_folder.file(name).c_str());
    }
}

// An index file's parts as the box wrote them, to be changed and given valid CRCs again: what a
// file that CRCs alone would pass, made by anything but this box, looks like.
struct IndexParts {
    static constexpr std::size_t kHeader = 80;
    Bytes header;
    std::vector<KeyEntry> entries;
    std::string texts;
    Bytes fences;  // as read; made anew from the entries unless told otherwise

    static std::uint64_t u64(const Bytes& bytes, std::size_t at) {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    template <class T>
    static void set(Bytes& bytes, std::size_t at, T value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }

    static IndexParts of(const Bytes& file) {
        IndexParts parts;
        parts.header.assign(file.begin(), file.begin() + kHeader);
        const std::size_t count = u64(file, 24);
        const std::size_t textBytes = u64(file, 32);
        parts.entries.resize(count);
        std::memcpy(parts.entries.data(), file.data() + kHeader, count * sizeof(KeyEntry));
        const std::size_t textsAt = kHeader + count * sizeof(KeyEntry);
        parts.texts.assign(file.begin() + textsAt, file.begin() + textsAt + textBytes);
        parts.fences.assign(file.begin() + textsAt + textBytes, file.end());
        return parts;
    }
    std::string_view textOf(const KeyEntry& entry) const { return {texts.data() + entry.keyOrTextAt, entry.textLength}; }
    void setText(std::size_t i, std::string_view text) {
        ASSERT_EQ(text.size(), entries[i].textLength);
        texts.replace(entries[i].keyOrTextAt, text.size(), text);
    }
    void swapPlaces(std::size_t a, std::size_t b) {
        std::swap(entries[a].offsetLow, entries[b].offsetLow);
        std::swap(entries[a].offsetHigh, entries[b].offsetHigh);
        std::swap(entries[a].length, entries[b].length);
    }
    void remove(std::size_t i) {
        const std::uint32_t at = entries[i].keyOrTextAt;
        const std::uint8_t length = entries[i].textLength;
        texts.erase(at, length);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        for (KeyEntry& entry : entries)
            if (entry.keyOrTextAt > at) entry.keyOrTextAt -= length;
    }

    struct Remake {
        bool fences = true;
    };
    Bytes bytes(Remake remake) const {
        Bytes head = header;
        set(head, 24, std::uint64_t{entries.size()});
        set(head, 32, std::uint64_t{texts.size()});
        KeyPrint print;
        for (const KeyEntry& entry : entries) print.add(KeyView{true, 0, textOf(entry)});
        set(head, 40, print.hashes);
        Bytes fenceBytes = fences;
        if (remake.fences) {
            std::vector<KeyEntry> firsts;
            std::string firstTexts;
            const std::uint32_t perBlock = static_cast<std::uint32_t>(u64(head, 64));
            for (std::size_t i = 0; i < entries.size(); i += perBlock) {
                KeyEntry fence = entries[i];
                fence.keyOrTextAt = static_cast<std::uint32_t>(firstTexts.size());
                firstTexts += textOf(entries[i]);
                firsts.push_back(fence);
            }
            fenceBytes.assign(reinterpret_cast<const std::uint8_t*>(firsts.data()),
                              reinterpret_cast<const std::uint8_t*>(firsts.data() + firsts.size()));
            fenceBytes.insert(fenceBytes.end(), firstTexts.begin(), firstTexts.end());
        }
        const Bytes entryBytes(reinterpret_cast<const std::uint8_t*>(entries.data()),
                               reinterpret_cast<const std::uint8_t*>(entries.data() + entries.size()));
        const Bytes textBytes(texts.begin(), texts.end());
        set(head, 56, Crc32::compute(entryBytes));
        set(head, 60, Crc32::compute(textBytes));
        set(head, 68, Crc32::compute(fenceBytes));
        set(head, 72, Crc32::compute(std::span(head).first(72)));
        Bytes out = head;
        out.insert(out.end(), entryBytes.begin(), entryBytes.end());
        out.insert(out.end(), textBytes.begin(), textBytes.end());
        out.insert(out.end(), fenceBytes.begin(), fenceBytes.end());
        return out;
    }
};

// The index is a cache of the log: one that says anything the log does not is dropped and the log
// walked, whether that shows at the open (keys out of order or twice, a place past the log, fences
// not of its keys) or only when a key's place is read (the frame there is another key's, or no
// frame), and the box answers as its log does.
TEST_F(LazyBoxKeyIndex, AnIndexWithValidCrcsThatDisagreesWithItsLogIsDroppedAndTheLogWalked) {
    writeFirstState();
    const Bytes good = TempFolder::readBytes(index());
    const Walked walked = walkWithoutIndex();
    const IndexParts parts = IndexParts::of(good);
    ASSERT_GT(parts.entries.size(), 2 * KeyIndexFile::kBlockEntries / 2);
    // Two neighbours of one length, inside the first block: swapping their texts keeps every offset.
    std::size_t pair = 1;
    while (parts.entries[pair].textLength != parts.entries[pair + 1].textLength) ++pair;
    ASSERT_LT(pair + 1, KeyIndexFile::kBlockEntries);
    const std::uint64_t end = indexedEnd();
    struct Lie {
        const char* name;
        std::function<void(IndexParts&)> apply;
        IndexParts::Remake remake;
    };
    const Lie lies[] = {
        {"two keys' places swapped", [](IndexParts& p) { p.swapPlaces(1, 2); }, {}},
        {"a place inside its key's frame",
         [](IndexParts& p) {
             p.entries[3].offsetLow += 4;
             p.entries[3].length -= 4;
         },
         {}},
        {"a place past the covered log", [end](IndexParts& p) { p.entries[4].offsetLow = std::uint32_t(end); }, {}},
        {"two keys out of order",
         [pair](IndexParts& p) {
             const std::string first(p.textOf(p.entries[pair]));
             p.setText(pair, p.textOf(p.entries[pair + 1]));
             p.setText(pair + 1, first);
         },
         {}},
        {"a key twice", [pair](IndexParts& p) { p.setText(pair + 1, std::string(p.textOf(p.entries[pair]))); }, {}},
        {"a key's text past the texts", [](IndexParts& p) { p.entries.back().textLength += 1; }, {}},
        {"an integer key among the text keys",
         [](IndexParts& p) {
             p.entries[5].flags = 0;
             p.entries[5].textLength = 0;
         },
         {}},
        {"a flag no index sets", [](IndexParts& p) { p.entries[5].flags |= 0x80; }, {}},
        {"a fence that is not its block's first key", [](IndexParts& p) { p.fences.back() ^= 0x01; },
         {.fences = false}},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        IndexParts crafted = parts;
        lie.apply(crafted);
        TempFolder::writeBytes(index(), crafted.bytes(lie.remake));
        {
            Opened opened = open();
            EXPECT_EQ(contents(*opened.box), m_expected);
            EXPECT_EQ(opened.box->keys(), walked.keys);
            EXPECT_EQ(opened.box->impl()->keyPrint(), walked.print);
            EXPECT_GE(opened.fs->bytesRead(log()), std::filesystem::file_size(log()));
        }
        // The index written in its place is the log's.
        Opened again = open();
        EXPECT_LE(again.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
        EXPECT_EQ(contents(*again.box), m_expected);
    }
}

// An index that leaves out a live key cannot be told from the log without walking it; a
// compaction, which keeps only what the table names, walks it first, so the key is not lost.
TEST_F(LazyBoxKeyIndex, AKeyTheIndexLeavesOutSurvivesACompaction) {
    writeFirstState();
    IndexParts crafted = IndexParts::of(TempFolder::readBytes(index()));
    crafted.remove(7);
    TempFolder::writeBytes(index(), crafted.bytes({}));
    {
        Opened opened = open();
        opened.box->compact();
        EXPECT_EQ(contents(*opened.box), m_expected);
    }
    Opened again = open();
    EXPECT_EQ(contents(*again.box), m_expected);
}

TEST_F(LazyBoxKeyIndex, AnIndexOfTheLogBeforeACompactionIsRefusedThoughTheLogGrewPastItsEnd) {
    writeFirstState();
    const Bytes stale = TempFolder::readBytes(index());
    const std::uint64_t staleEnd = std::filesystem::file_size(log());
    {
        Opened opened = open();
        opened.box->compact();
        for (int round = 3; std::filesystem::file_size(log()) <= staleEnd; ++round)
            for (int n = 0; n < kKeys; n += 3) put(*opened.box, n, round);
    }
    // As a program that keeps no index leaves it: the old index beside a rewritten log.
    TempFolder::writeBytes(index(), stale);
    Opened opened = open();
    EXPECT_EQ(contents(*opened.box), m_expected);
}

TEST_F(LazyBoxKeyIndex, ACompactionDropsTheOldIndexBeforeTheRenameAndIndexesTheNewLog) {
    writeFirstState();
    {
        Opened opened = open();
        opened.box->compact();
        EXPECT_EQ(opened.fs->count(Op::Rename), 2u);  // the log's copy, then the new index
    }
    Opened opened = open();
    EXPECT_LE(opened.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
    EXPECT_EQ(opened.box->impl()->deletedEntries(), 0u);
    EXPECT_EQ(contents(*opened.box), m_expected);
}

// A program that stops at any step of writing an index, or of a compaction that rewrites it,
// leaves a box that opens with the right keys and values.
TEST_F(LazyBoxKeyIndex, AStopAtEveryStepOfWritingTheIndexLeavesTheBoxWhole) {
    writeFirstState();
    const Bytes goodLog = TempFolder::readBytes(log());
    struct Step {
        Op operation;
        std::size_t tornBytes;
        bool compacting;
    };
    const Step steps[] = {{Op::Write, 0, false},         {Op::Write, 100, false},         {Op::Sync, 0, false},
                          {Op::Rename, 0, false},        {Op::SyncDirectory, 0, false}, {Op::Write, 0, true},
                          {Op::Write, 3000, true},       {Op::Sync, 0, true},           {Op::Rename, 0, true},
                          {Op::SyncDirectory, 0, true}};
    for (const Step& step : steps) {
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(int(step.operation)) + " #" + std::to_string(nth) +
                         (step.compacting ? " compacting" : " opening"));
            TempFolder::writeBytes(log(), goodLog);
            std::remove(index().c_str());
            if (step.compacting) open();  // an index to replace
            auto fs = std::make_shared<FaultInjectingFileSystem>();
            std::size_t fired = 0;
            {
                Opened opened;
                fs->failNth(step.operation, nth, FaultInjectingFileSystem::Persistence::Persistent, step.tornBytes);
                try {
                    opened = open(fs);
                    if (step.compacting) opened.box->compact();
                } catch (const StowboxError&) {
                    // The log's own steps may fail too; the box must still open afterwards.
                }
                fired = fs->faultsFired();
                // A box still open after its failed compaction reads every value where it now lies.
                if (opened.box) {
                    EXPECT_EQ(contents(*opened.box), m_expected);
                }
                // The fault stays armed while the box closes, as a disk that failed stays failing.
            }
            Opened after = open();
            EXPECT_EQ(contents(*after.box), m_expected);
            after.box->impl()->close();
            Opened again = open();
            EXPECT_EQ(contents(*again.box), m_expected);
            if (fired == 0) break;
        }
    }
}

TEST_F(LazyBoxKeyIndex, ClearingOrDeletingTheBoxTakesItsIndexWithIt) {
    writeFirstState();
    {
        Opened opened = open();
        opened.box->clear();
        EXPECT_FALSE(std::filesystem::exists(index()));
    }
    Opened opened = open();
    EXPECT_EQ(opened.box->length(), 0u);
    opened.box->impl()->close();

    writeFirstState();
    ASSERT_TRUE(std::filesystem::exists(index()));
    Opened deleted = open();
    deleted.engine->deleteBoxFromDisk("bills");
    EXPECT_FALSE(std::filesystem::exists(index()));
}

// The waits a runner was handed, held until the test runs them on a thread of their own, as the
// program runs each before its next step of the checkpoint ahead of need.
class HeldWaits {
public:
    DiskWaitRunner runner() {
        return [this](std::function<void()> wait) { m_waits.push_back(std::move(wait)); };
    }
    // Every wait handed so far, run on a thread of its own; how many there were.
    std::size_t runOffThread() {
        std::vector<std::function<void()>> waits = std::exchange(m_waits, {});
        std::thread([&waits] {
            for (const std::function<void()>& wait : waits) wait();
        }).join();
        return waits.size();
    }

private:
    std::vector<std::function<void()>> m_waits;
};

class LazyBoxCompactionOffThread : public LazyBoxKeyIndex {
protected:
    // The box with the checkpoint ahead of need taken through `waits`: every key written once
    // and the box closed, which keeps an index of that log, then twice more after the reopen in
    // flushed batches, so that the commit log holds bytes of it and is past half full: the
    // compaction the rule called for waits for its checkpoint.
    Opened openWaitingForCompaction(HeldWaits& waits, std::shared_ptr<FaultInjectingFileSystem> fs) {
        m_folder.clear();
        m_expected.clear();
        {
            Opened first = open(fs);
            for (int n = 0; n < kKeys; ++n) put(*first.box, n, 0);
        }
        EXPECT_TRUE(std::filesystem::exists(index()));
        Opened opened = open(std::move(fs));
        opened.engine->whenCheckpointAheadWanted([] {});
        opened.engine->runDiskWaitsWith(waits.runner());
        for (int round = 1; round < 3; ++round)
            for (int n = 0; n < kKeys; ++n) {
                put(*opened.box, n, round);
                if (n % 10 == 9) opened.box->flush();
            }
        opened.box->flush();
        return opened;
    }
    // Steps until none is left, the waits each hands run before the next; the syncs on the box's
    // own thread of the step that took the compaction's copy, none when no step took one.
    static std::optional<std::size_t> stepThrough(Opened& opened, HeldWaits& waits) {
        const auto syncs = [&opened] { return opened.fs->count(Op::Sync) + opened.fs->count(Op::SyncDirectory); };
        std::optional<std::size_t> ofTheEnd;
        for (std::size_t steps = 0;; ++steps) {
            EXPECT_LT(steps, 40u) << "the steps never end";
            if (steps >= 40) break;
            const std::size_t before = syncs();
            const bool compacting = opened.box->impl()->deletedEntries() > 0;
            if (!opened.engine->checkpointAheadStep()) break;
            if (compacting && opened.box->impl()->deletedEntries() == 0) ofTheEnd = syncs() - before;
            waits.runOffThread();
        }
        return ofTheEnd;
    }
};

// The step that takes a lazy box's compacted copy waits for no disk on the box's thread: the
// new log's key index is written and synced beside the copy on the runner's thread, and renamed
// in after it, its folder synced with the log's rename. The box reopens from that index.
TEST_F(LazyBoxCompactionOffThread, TheStepThatTakesTheCopySyncsNothingAndTheIndexDescribesTheNewLog) {
    HeldWaits waits;
    Opened opened = openWaitingForCompaction(waits, std::make_shared<FaultInjectingFileSystem>());
    ASSERT_GT(opened.box->impl()->deletedEntries(), 60u) << "the compaction waits";
    const std::uint64_t before = std::filesystem::file_size(log());

    const std::optional<std::size_t> syncsOfTheEnd = stepThrough(opened, waits);
    ASSERT_TRUE(syncsOfTheEnd.has_value()) << "no step took a copy";
    EXPECT_EQ(*syncsOfTheEnd, 0u) << "the step that took the copy synced on the box's thread";
    ASSERT_LT(std::filesystem::file_size(log()), before);
    ASSERT_TRUE(std::filesystem::exists(index()));
    EXPECT_EQ(indexedEnd(), std::filesystem::file_size(log())) << "the index is not of the new log";
    EXPECT_FALSE(std::filesystem::exists(index() + ".new"));
    EXPECT_EQ(contents(*opened.box), m_expected);
    opened.box->impl()->close();
    EXPECT_EQ(waits.runOffThread(), 0u);

    Opened again = open();
    EXPECT_LE(again.fs->bytesRead(log()), KeyIndexFile::kCheckedLogBytes);
    EXPECT_EQ(again.box->impl()->deletedEntries(), 0u);
    EXPECT_EQ(contents(*again.box), m_expected);
}

// A disk that fails at any write, sync or rename of those steps, the copy's and its index's on
// the runner's thread among them, and a power cut after: the box opens with every flushed value,
// from the old log or the new.
TEST_F(LazyBoxCompactionOffThread, AFailureAtAnyStepThenAPowerCutLeavesEveryFlushedValue) {
    const Op operations[] = {Op::Write, Op::Sync, Op::Rename, Op::SyncDirectory};
    for (const Op operation : operations) {
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(int(operation)) + " #" + std::to_string(nth));
            HeldWaits waits;
            auto fs = std::make_shared<FaultInjectingFileSystem>();
            std::size_t fired = 0;
            {
                Opened opened = openWaitingForCompaction(waits, fs);
                fs->failNth(operation, nth, FaultInjectingFileSystem::Persistence::Persistent);
                try {
                    stepThrough(opened, waits);
                } catch (const StowboxError&) {
                    // A failed step ends them, as the program's do.
                    waits.runOffThread();
                }
                fired = fs->faultsFired();
                // The process ends here: nothing it would still do reaches the disk.
                for (const Op op : operations)
                    fs->failNth(op, 1, FaultInjectingFileSystem::Persistence::Persistent);
                try {
                    opened.box->impl()->close();
                } catch (const StowboxError&) {
                }
                waits.runOffThread();
            }
            fs->clearFaults();
            fs->cutAsAPowerCut();
            Opened after = open();
            EXPECT_EQ(contents(*after.box), m_expected);
            if (fired == 0) break;
        }
    }
}

// The power going at any step of those, the copy's and its index's writes and syncs on the
// runner's thread among them, and the folder then found with each of the renames and removals
// since its last sync kept or lost: the log's rename without the index's, or the index's without
// the log's. The box opens with every flushed value, from the old log or the new, whichever
// index it finds beside it.
TEST_F(LazyBoxCompactionOffThread, APowerCutAtAnyStepWithAnyOfItsRenamesLostLeavesEveryFlushedValue) {
    std::size_t withRenamesPending = 0;
    for (std::size_t at = 1;; ++at) {
        SCOPED_TRACE("the power goes at operation " + std::to_string(at));
        bool wentDuringTheSteps = false;
        std::size_t outcomes = 1;
        for (std::size_t outcome = 0; outcome < outcomes; ++outcome) {
            SCOPED_TRACE("folder outcome " + std::to_string(outcome));
            HeldWaits waits;
            auto fs = std::make_shared<FaultInjectingFileSystem>();
            {
                Opened opened = openWaitingForCompaction(waits, fs);
                fs->trackFolderChanges();
                fs->loseThePowerAt(at);
                try {
                    stepThrough(opened, waits);
                } catch (const StowboxError&) {
                    waits.runOffThread();
                }
                wentDuringTheSteps = fs->faultsFired() > 0;
                try {
                    opened.box->impl()->close();
                } catch (const StowboxError&) {
                }
                waits.runOffThread();
                outcomes = fs->powerCutOutcomes();
            }
            fs->clearFaults();
            fs->cutAsAPowerCut(outcome);
            Opened after = open();
            EXPECT_EQ(contents(*after.box), m_expected);
        }
        if (outcomes > 1) ++withRenamesPending;
        if (!wentDuringTheSteps) break;
    }
    EXPECT_GT(withRenamesPending, 0u) << "no power cut found a rename the folder's sync had not made durable";
}

}  // namespace
}  // namespace stowbox
