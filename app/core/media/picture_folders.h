// Where the shop's picture files live, and the one check that a path names a file there.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

// Bill line pictures are the copies that arrive with other counters' bills.
enum class PictureFolder { productImages, shopImages, labelImages, billItemImages };

// The picture folders inside the data folder of the running launch profile. Paths in
// records come from outside too (a pull, a restored backup), so nothing reads or deletes a file
// by such a path before `resolve` has placed it inside one of these folders.
class PictureFolders final {
public:
    PictureFolders() = delete;

    // Set once at start to the profile's data folder; tests point it at a temporary folder.
    // Until it is set no folder exists and every path resolves to none.
    static void setRoot(const QString& dataFolder);
    static const QString& root() { return m_root; }

    // "product_images", "shop_images", "label_images" or "bill_item_images".
    static QString name(PictureFolder folder);
    // The folder's absolute path; "" while no root is set.
    static QString path(PictureFolder folder);

    // The canonical path of an existing file or folder strictly inside one of the picture
    // folders (their "thumbs" included). None for anything else: a missing entry, a path that
    // leaves the folders through ".." or through a link, or one that never was inside.
    static std::optional<QString> resolve(const QString& path);

private:
    static QString m_root;  // absolute, clean; "" until set
};

}  // namespace morvane
