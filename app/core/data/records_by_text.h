// The keys of a box's records filed under texts worked out from each record (a customer's phone
// key, a payment's customer), so a look-up reads only the records it finds instead of the box.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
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

    // The keys of the records filed under `text`, in ascending order.
    std::vector<std::string> keysUnder(const QString& text) {
        if (!m_held->index) {
            m_held->index.emplace();
            for (const stowbox::Key& key : m_box.keys())
                if (key.isText()) m_held->file(key.asText(), m_box.get(key).get());
        }
        const auto found = m_held->index->byText.constFind(text);
        if (found == m_held->index->byText.cend()) return {};
        return {found->begin(), found->end()};
    }

private:
    struct Index {
        QHash<QString, std::set<std::string>> byText;
        QHash<QString, QStringList> textsOfKey;  // what each key is filed under now
    };
    struct Held {
        explicit Held(TextsOf of) : textsOf(std::move(of)) {}

        // Files `key` as `record` stands now; none: gone.
        void file(const std::string& key, const Model* record) {
            const QString name = QString::fromStdString(key);
            for (const QString& text : textsOfKey(name)) {
                auto entry = index->byText.find(text);
                if (entry == index->byText.end()) continue;
                entry->erase(key);
                if (entry->empty()) index->byText.erase(entry);
            }
            index->textsOfKey.remove(name);
            if (!record) return;
            const QStringList texts = textsOf(*record);
            for (const QString& text : texts)
                if (!text.isEmpty()) index->byText[text].insert(key);
            index->textsOfKey.insert(name, texts);
        }
        QStringList textsOfKey(const QString& key) const { return index->textsOfKey.value(key); }

        TextsOf textsOf;
        std::optional<Index> index;  // none until first needed
    };

    stowbox::Box<Model> m_box;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
