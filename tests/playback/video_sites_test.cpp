// The fixture site's video sites, read the way the cover preview reads them.
#include "support/video_sites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "net/web_page.h"
#include "playback/player_page.h"
#include "toolkit/text.h"

namespace {

using verdel_test::Bytes;
using verdel_test::FixtureSite;
using verdel_test::SolidJpeg;
using verdel_test::VideoSites;

// Members initialise in declaration order, and each one after site depends on those above it:
// sites wraps site, config points at it, and cover is the address that sites serves for jpeg, a
// 160 by 90 solid image, under id 202314610.
class VideoSitesTest : public ::testing::Test {
  protected:
    FixtureSite site;
    VideoSites sites{site};
    app::Configuration config = verdel_test::SiteConfiguration(site);
    Bytes jpeg = SolidJpeg(160, 90, {40, 90, 160});
    std::string cover = sites.ServeCover("202314610", jpeg);

    // Builds the video-info query with the same fixed parameters the program sends, so each test
    // reads the reply exactly as the cover preview would; vid is the only part that varies.
    std::string VideoInfo(const std::string& vid) {
        return net::AccessWebPageUtf8(
            config.SVideoInfoHost + "/play/videonew.do?vid=" + vid +
            "&ver=21&bw=4691&api_key=" + std::string(playback::kSohuApiKey) +
            "&uid=" + config.VideoInfoClientId + "&out=-1&g=8&referer=&t=2.69679943754592");
    }
};

TEST_F(VideoSitesTest, VideoInfoNamesTheCoverOfKnownIdsOnly) {
    sites.ServeVideoInfo("1000519", cover);

    const std::string reply = VideoInfo("1000519");
    EXPECT_EQ(TextBetween(reply, "coverImg\":\"", "\""), cover);
    EXPECT_NE(reply.find("第1000519集"), std::string::npos);  // UTF-8 on the wire
    // 1000996 was never served, so its reply names no cover and the text between the markers is
    // empty.
    EXPECT_EQ(TextBetween(VideoInfo("1000996"), "coverImg\":\"", "\""), "");
}

TEST_F(VideoSitesTest, CoverPageOfAStarredIdNamesItsImage) {
    sites.ServeCoverPage("abc12345678", cover);
    sites.ServeCoverPage("noimage0001", "");
    struct Case {
        std::string id;
        std::string image;
    };
    for (const Case& c :
         {Case{"*abc12345678", cover}, Case{"*noimage0001", ""}, Case{"*unknown0001", ""}}) {
        SCOPED_TRACE(c.id);
        const std::string page = net::AccessWebPageUtf8(playback::CoverPageAddress(config, c.id));
        EXPECT_EQ(TextBetween(page, "image\" content=\"", "\""), c.image);
    }
}

TEST_F(VideoSitesTest, HeldCoverArrivesWhole) {
    EXPECT_EQ(net::AccessWebPage(cover), std::string(jpeg.begin(), jpeg.end()));

    sites.HoldCovers();
    std::atomic<bool> done{false};
    std::string bytes;
    std::thread download([&] {
        bytes = net::AccessWebPage(cover);
        done = true;
    });
    // Waiting until one download is parked makes the later check on done meaningful; checked at
    // once, done could be false only because the thread had not started yet.
    EXPECT_TRUE(sites.WaitForHeldCovers(1));
    EXPECT_FALSE(done);
    sites.ReleaseCovers();
    download.join();
    EXPECT_EQ(bytes, std::string(jpeg.begin(), jpeg.end()));
}

}  // namespace
