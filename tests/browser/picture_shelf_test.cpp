// The start-up's picture shelf: pictures decoded ahead on their own thread
// come out whole whichever order they are taken in, as often as asked.
#include <gtest/gtest.h>

#include "browser/pictures.h"

namespace {

struct Expected {
    std::string name;
    int width;  // 0: no picture
    int height;
};

TEST(PictureShelfTest, EveryTakeGivesTheDecodedPictureOrNone) {
    browser::PictureShelf shelf({browser::PosterPicture(1), std::string(browser::kIconPicture),
                                 "pictures/none.png", browser::CaptionPicture(18)});
    // Last on the shelf first (it waits), one taken twice, names on and off it.
    const Expected takes[] = {
        {browser::CaptionPicture(18), 162, 40},
        {browser::PosterPicture(1), 162, 230},
        {browser::PosterPicture(1), 162, 230},
        {std::string(browser::kIconPicture), 128, 128},
        {std::string(browser::kClearPicture), 24, 24},
        {"pictures/none.png", 0, 0},
        {"pictures/none.png", 0, 0},
    };
    for (const Expected& take : takes) {
        SCOPED_TRACE(take.name);
        std::optional<ui::Picture> picture = shelf.Take(take.name);
        if (take.width == 0) {
            EXPECT_FALSE(picture.has_value());
            continue;
        }
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, take.width);
        EXPECT_EQ(picture->height, take.height);
        EXPECT_EQ(picture->pixels.size(), std::size_t(take.width) * take.height * 4);
    }
}

}  // namespace
