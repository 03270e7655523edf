// Resampling pictures: each target pixel is the area-weighted mean of the
// source cells it covers, in both directions of scaling.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/picture.h"

namespace {

// A picture of grey levels (every channel the same), rows top first.
ui::Picture Grey(int width, int height, const std::vector<int>& levels) {
    ui::Picture picture{width, height, {}};
    for (int level : levels) {
        for (int c = 0; c < 4; ++c) {
            picture.pixels.push_back(std::uint8_t(level));
        }
    }
    return picture;
}

std::vector<int> Levels(const ui::Picture& picture) {
    std::vector<int> levels;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        levels.push_back(picture.pixels[i]);
    }
    return levels;
}

TEST(ScalePicture, TargetPixelsAreAreaWeightedMeans) {
    struct Case {
        const char* what;
        ui::Picture source;
        int width, height;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"same size: unchanged", Grey(2, 2, {1, 2, 3, 4}), 2, 2, {1, 2, 3, 4}},
        {"2x2 to 1x1: the mean", Grey(2, 2, {0, 100, 200, 100}), 1, 1, {100}},
        {"4x2 to 2x1: block means",
         Grey(4, 2, {0, 40, 80, 120, 40, 80, 120, 160}),
         2,
         1,
         {40, 120}},
        {"1x1 to 3x2: repeated", Grey(1, 1, {77}), 3, 2, {77, 77, 77, 77, 77, 77}},
        // Three cells into two: each target covers one and a half cells.
        {"3x1 to 2x1: partial cells", Grey(3, 1, {0, 90, 180}), 2, 1, {30, 150}},
        // Two cells into four: each target lies inside one cell.
        {"2x1 to 4x1: enlarged", Grey(2, 1, {10, 250}), 4, 1, {10, 10, 250, 250}},
        {"1x3 to 1x2: down a column", Grey(1, 3, {0, 90, 180}), 1, 2, {30, 150}},
    };
    for (const Case& c : cases) {
        ui::Picture scaled = ui::ScalePicture(c.source, c.width, c.height);
        EXPECT_EQ(scaled.width, c.width) << c.what;
        EXPECT_EQ(scaled.height, c.height) << c.what;
        EXPECT_EQ(Levels(scaled), c.want) << c.what;
    }
}

TEST(ScalePicture, ChannelsStayApartAndEmptySizesGiveNoPixels) {
    ui::Picture source{2, 1, {10, 20, 30, 255, 30, 60, 90, 255}};
    ui::Picture scaled = ui::ScalePicture(source, 1, 1);
    EXPECT_EQ(scaled.pixels, (std::vector<std::uint8_t>{20, 40, 60, 255}));
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}}) {
        ui::Picture none = ui::ScalePicture(source, width, height);
        EXPECT_TRUE(none.pixels.empty()) << width << "x" << height;
        EXPECT_EQ(none.width * none.height, 0) << width << "x" << height;
    }
    // A source without pixels (or fewer than it claims) gives clear pixels
    // of the asked size, never a picture short of its pixels.
    for (const ui::Picture& empty : {ui::Picture{}, ui::Picture{8, 8, {1, 2, 3, 4}}}) {
        ui::Picture scaled = ui::ScalePicture(empty, 4, 3);
        EXPECT_EQ(scaled.pixels, std::vector<std::uint8_t>(4 * 3 * 4, 0));
    }
}

}  // namespace
