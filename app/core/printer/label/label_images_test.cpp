// Logo pictures of a label: fetched from the few places a label may name, never from any other
// file a pulled or imported layout points at.
#include "core/printer/label/label_images.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/media/picture_folders.h"
#include "tests/support/picture_files.h"

namespace morvane {
namespace {

// The box has a fixed size because decode doesn't look at it; kind, visibility and content decide
// what is loaded.
LabelField logo(const QString& content, bool visible = true) {
    return {.kind = LabelFieldKind::logo, .visible = visible, .wMm = 10, .hMm = 10, .content = content};
}

// The same PNG is written to two allowed folders, to another picture folder and to a folder
// outside them, so the location alone decides which files load.
TEST(LabelImages, OnlyInlinePicturesAndTheLabelAndProductFoldersAreRead) {
    const test::TempPictureFolders folders;
    const QByteArray png = test::pictureBytes(QSize(30, 20), "png");
    const QString label = folders.write(PictureFolders::name(PictureFolder::labelImages) + "/logo.png", png);
    const QString product = folders.write(PictureFolders::name(PictureFolder::productImages) + "/p.png", png);
    const QString shop = folders.write(PictureFolders::name(PictureFolder::shopImages) + "/s.png", png);
    const QString outside = folders.write("secrets/key.png", png);
    // As text this path begins with the label folder, yet its ".." leads to the file outside, so a
    // plain prefix check on the raw string would accept it.
    const QString climbing = PictureFolders::path(PictureFolder::labelImages) + "/../secrets/key.png";
    const QString inline_ = "png:" + QString::fromLatin1(png.toBase64());

    // The spaces around the first path check that the key is the trimmed content. Broken Base64,
    // an icon, a missing file and a hidden logo must each add nothing.
    const LabelLayout layout{.fields = {logo(" " + label + " "), logo(product), logo(shop), logo(outside), logo(climbing),
                                        logo(inline_), logo("png:@@@"), logo("icon:e8cc"),
                                        logo(PictureFolders::path(PictureFolder::labelImages) + "/missing.png"),
                                        logo(product + "x", false), {.kind = LabelFieldKind::text, .content = product}}};
    const LabelPictures pictures = LabelImages::decode(layout);
    const QStringList keys = pictures.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), (QSet<QString>{label, product, inline_}));
    for (const QImage& image : pictures) EXPECT_EQ(image.size(), QSize(30, 20));
}

}  // namespace
}  // namespace morvane
