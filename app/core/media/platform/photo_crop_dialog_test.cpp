// Where the crop square of a product photo starts, and how moving and sizing it keep it inside.
#include "core/media/platform/photo_crop_dialog.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(PhotoCropDialog, TheSquareStartsLargestInTheMiddleAndStaysInsideThePicture) {
    const QSize wide(400, 300);
    // The side is the picture's shorter one, 300, and the longer side's spare is split evenly:
    // (400 - 300) / 2 = 50 on the left.
    EXPECT_EQ(PhotoCropDialog::startSquare(wide), QRect(50, 0, 300, 300));
    EXPECT_EQ(PhotoCropDialog::startSquare({200, 500}), QRect(0, 150, 200, 200));
    struct Case {
        const char* name;
        QRect moved;
        QRect expected;
    };
    // Each result is worked out while this table is built. A move of {500, 9} would put the left
    // edge at 550, but a 300 px square in a 400 px width can start at 100 at most. Shrinking to 16
    // px keeps the centre (200, 150), so the corner lands at 200 - 8 = 192 and 150 - 8 = 142.
    const Case cases[] = {
        {"moved right within the picture", PhotoCropDialog::moved({50, 0, 300, 300}, {30, 0}, wide), {80, 0, 300, 300}},
        {"moved past the right edge stops at it", PhotoCropDialog::moved({50, 0, 300, 300}, {500, 9}, wide),
         {100, 0, 300, 300}},
        {"moved past the top left", PhotoCropDialog::moved({10, 0, 100, 100}, {-50, -50}, wide), {0, 0, 100, 100}},
        {"made smaller about its centre", PhotoCropDialog::resized({50, 0, 300, 300}, 100, wide), {150, 100, 100, 100}},
        {"never larger than the picture's short side", PhotoCropDialog::resized({150, 100, 100, 100}, 900, wide),
         {50, 0, 300, 300}},
        {"never smaller than 16 px", PhotoCropDialog::resized({150, 100, 100, 100}, 2, wide), {192, 142, 16, 16}},
        {"grown at an edge it moves back in", PhotoCropDialog::resized({0, 0, 50, 50}, 200, wide), {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        // Puts the case's name into the message of a failed comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.moved, c.expected);
    }
}

}  // namespace
}  // namespace morvane
