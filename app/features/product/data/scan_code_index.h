// Which products carry a scan code: the look-up behind the counter's scanner and the guard
// against two products sharing a code.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

#include "stowbox/binary/key.h"

namespace morvane {

struct Product;

// Every carrier of a code is listed, not only the first, so a code that two stored products share
// (another device's pull can bring that about) is answered exactly, without walking the box.
class ScanCodeIndex final {
public:
    // The product now stored under `key`, or nullptr when the key was deleted; whatever the key
    // held before is forgotten.
    void put(const stowbox::Key& key, const Product* product);

    // The keys of the products whose scan codes include `lowerCode` (a trimmed, lower-cased
    // code), in the box's key order; empty when none does.
    const std::vector<stowbox::Key>& carriers(const QString& lowerCode) const;

private:
    void forget(const stowbox::Key& key);

    QHash<QString, std::vector<stowbox::Key>> m_carriers;                     // code to keys, in key order
    std::unordered_map<stowbox::Key, QStringList, stowbox::KeyHash> m_codes;  // key to its codes
};

}  // namespace morvane
