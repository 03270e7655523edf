#pragma once
// The video sites of the cover preview, served by a fixture site:
// - source 搜狐's video-info endpoint "/play/videonew.do?vid=<id>&...",
//   a UTF-8 JSON reply naming the episode's cover in "coverImg";
// - the external cover page of a starred id,
//   "/cover/5/39x9kr57c59d6u7/<id>.html", naming its cover in an og:image
//   meta tag;
// - the cover pictures, JPEG files at "/image/<stem>_160_90.jpg", which can
//   be held back on demand so that a test acts while a download is running.
//
//     verdel_test::FixtureSite site;
//     verdel_test::VideoSites sites(site);
//     const std::string cover = sites.ServeCover("202314610", SolidJpeg(160, 90, {9, 9, 9}));
//     sites.ServeVideoInfo("1000519", cover);
//     app::Configuration config = verdel_test::SiteConfiguration(site);
#include <memory>
#include <string>

#include "app/configuration.h"
#include "support/fixture_site.h"
#include "support/test_images.h"

namespace verdel_test {

class VideoSites {
  public:
    // Adds the video-info route to the site; other routes come with the
    // Serve calls. The site must outlive this object.
    explicit VideoSites(FixtureSite& site);
    // Lets held cover downloads go.
    ~VideoSites();
    VideoSites(const VideoSites&) = delete;
    VideoSites& operator=(const VideoSites&) = delete;

    // The video-info reply for vid names this cover address. A vid without
    // one gets a reply without "coverImg".
    void ServeVideoInfo(const std::string& vid, const std::string& coverAddress);
    // The cover page of a starred id (pageId: the part behind the star).
    // An empty address gives a page without the image meta tag.
    void ServeCoverPage(const std::string& pageId, const std::string& coverAddress);
    // Serves the picture at "/image/<stem>_160_90.jpg"; returns its address.
    std::string ServeCover(const std::string& stem, const Bytes& jpeg);

    // While holding, every cover download waits before its first byte until
    // ReleaseCovers (or at most half a minute, so a test that forgets fails
    // rather than hangs).
    void HoldCovers();
    void ReleaseCovers();
    // Waits until at least `count` cover downloads are held; false after
    // capMilliseconds.
    bool WaitForHeldCovers(int count, int capMilliseconds = 5000);

  private:
    struct State;
    FixtureSite& site_;
    std::shared_ptr<State> state_;
};

// The compiled-in configuration with every host and address pointing at the
// site (same paths and identifiers as the defaults).
app::Configuration SiteConfiguration(const FixtureSite& site);

}  // namespace verdel_test
