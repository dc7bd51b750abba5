// The keys of a box's records filed under texts worked out from each record (a customer's phone
// key, a payment's customer), so a look-up reads only the records it finds instead of the box.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stowbox/box/box.h"

namespace morvane {

// Built at the first look-up and kept in step by the box's change events, which every writer of
// the box sends, the sync and a restore included, and a cancelled write sends back.
template <class Model>
class RecordsByText final {
public:
    using TextsOf = std::function<QStringList(const Model& record)>;

    RecordsByText(stowbox::Box<Model> box, TextsOf textsOf)
        : m_box(std::move(box)), m_held(std::make_shared<Held>(std::move(textsOf))) {
        m_box.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
            const std::shared_ptr<Held> holder = held.lock();
            if (!holder || !holder->index || !event.key.isText()) return;
            const std::shared_ptr<Model> record = event.value ? event.value->template asRecord<Model>() : nullptr;
            holder->file(event.key.asText(), record.get());
        });
    }

    // Files every record now, unless that was done: ahead of the first look-up, which does it otherwise.
    void prepare() {
        if (!m_held->index) m_held->build(m_box);
    }

    // The keys of the records filed under `text`, in ascending order.
    std::vector<std::string> keysUnder(const QString& text) {
        prepare();
        return m_held->index->byText.value(text);
    }

private:
    struct Index {
        QHash<QString, std::vector<std::string>> byText;  // each list in ascending byte order
        std::unordered_map<std::string, QStringList> textsOfKey;  // what each key is filed under now
    };
    struct Held {
        explicit Held(TextsOf of) : textsOf(std::move(of)) {}

        // Every record of `box`.
        void build(const stowbox::Box<Model>& box) {
            Index built;
            built.byText.reserve(static_cast<qsizetype>(box.length()));
            built.textsOfKey.reserve(box.length());
            for (const stowbox::Key& key : box.keys()) {
                if (!key.isText()) continue;
                const std::shared_ptr<Model> record = box.get(key);
                if (!record) continue;
                QStringList texts = textsOf(*record);
                for (const QString& text : texts)
                    if (!text.isEmpty()) built.byText[text].push_back(key.asText());
                built.textsOfKey.emplace(key.asText(), std::move(texts));
            }
            // The box's key order need not be the texts' byte order.
            for (std::vector<std::string>& keys : built.byText)
                if (keys.size() > 1) std::sort(keys.begin(), keys.end());
            // Only a whole index stands: a read that fails half-way leaves none, to be built again.
            index = std::move(built);
        }

        // Files `key` as `record` stands now; none: gone.
        void file(const std::string& key, const Model* record) {
            if (const auto filed = index->textsOfKey.find(key); filed != index->textsOfKey.end()) {
                for (const QString& text : filed->second) {
                    auto entry = index->byText.find(text);
                    if (entry == index->byText.end()) continue;
                    std::erase(*entry, key);
                    if (entry->empty()) index->byText.erase(entry);
                }
                index->textsOfKey.erase(filed);
            }
            if (!record) return;
            QStringList texts = textsOf(*record);
            for (const QString& text : texts) {
                if (text.isEmpty()) continue;
                std::vector<std::string>& keys = index->byText[text];
                const auto at = std::lower_bound(keys.begin(), keys.end(), key);
                if (at == keys.end() || *at != key) keys.insert(at, key);
            }
            index->textsOfKey.emplace(key, std::move(texts));
        }

        TextsOf textsOf;
        std::optional<Index> index;  // none until first needed
    };

    stowbox::Box<Model> m_box;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
