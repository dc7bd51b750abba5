// One catalogue item that the back-office server read off a photographed menu card or price list.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace morvane {

struct MenuScanItem {
    QString name{};
    QString category = QStringLiteral("General");
    double price = 0;
    double mrp = 0;
    double gstRate = 5;
    QString unit = QStringLiteral("pcs");
    QString brand{};
    QString barcode{};
    QStringList extraBarcodes{};
    QString description{};
    QString modifiersJson{};
    bool selected = true;
    bool hasQty = false;
    double stock = 0;

    // The server's proposal, read leniently: each field takes the first of its keys that is
    // present, a number as it is or a text that reads as one (else the default), any value as
    // text. The name loses a rate suffix such as "/ 250 g", "per kg" or "/ pc" (and then a price
    // after it), which becomes the unit instead.
    static MenuScanItem fromJson(const nlohmann::ordered_json& json);
    // "name", "category", "price", "mrp", "gst_rate", "unit", "brand", "barcode",
    // "extra_barcodes", "description", "modifiers_json", "selected".
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const MenuScanItem&, const MenuScanItem&) = default;
};

// The items of a scan reply's "items" that are objects, with a name and a price above 0.
QList<MenuScanItem> menuScanItems(const nlohmann::ordered_json& reply);

// The item name without its rate suffix, and the unit that suffix or the raw unit stands for.
QString menuScanName(const QString& name);
QString menuScanUnit(const std::optional<QString>& rawUnit, const QString& name);

}  // namespace morvane
