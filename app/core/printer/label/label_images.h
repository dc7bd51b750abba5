// The pictures of a label's logo fields, fetched and decoded once per layout for the painter.
#pragma once

#include "core/printer/label/label_canvas_painter.h"

namespace morvane {

class LabelImages final {
public:
    LabelImages() = delete;

    // Each visible logo's content once, under its trimmed content: "png:" and Base64 bytes, an
    // "asset:" packaged with the app, or a file that PictureFolders places in the label or
    // product pictures. Layouts come from the admin's pull and outside catalogues, so no other
    // path is ever read. A picture that cannot be fetched or decoded is left out (the painter
    // draws its placeholder). Longer sides are held to 800 pixels.
    static LabelPictures decode(const LabelLayout& layout);
};

}  // namespace morvane
