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

// The taker and the shelf's thread race for the same pictures: taken from
// the end of the shelf while the thread works from its start, each picture
// comes out whole once, decoded by whichever got to it first.
TEST(PictureShelfTest, TakersAndTheThreadShareTheShelfWithoutLosingAPicture) {
    std::vector<std::string> names;
    for (int k = 1; k <= browser::kFilmCards; ++k) {
        names.push_back(browser::PosterPicture(k));
    }
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        browser::PictureShelf shelf(names);
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            std::optional<ui::Picture> picture = shelf.Take(*name);
            ASSERT_TRUE(picture.has_value()) << *name;
            ASSERT_EQ(picture->pixels.size(), std::size_t(162) * 230 * 4) << *name;
        }
    }
}

}  // namespace
