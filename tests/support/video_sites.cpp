/*
 * Serves the cover preview's video sites from one fixture site by adding routes to it. The
 * constructor adds a video-info route that looks up each requested vid in a map guarded by a
 * mutex. ServeCoverPage serves fixed pages. Each ServeCover route passes through
 * State::PassWhenOpen, which blocks while holding is set. The routes capture the shared State by
 * shared_ptr rather than this, so that state outlives the object for as long as the site keeps the
 * routes. HoldCovers affects only downloads that arrive after it, and the destructor releases any
 * download still waiting.
 */
#include "support/video_sites.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/kernel/codepage.h"

namespace verdel_test {

namespace {

// Upper bound on one held download's wait, so a test that never releases fails instead of hanging.
constexpr int kHoldCapMilliseconds = 30000;

// The value of the query field `name`; empty when the query has none.
std::string QueryField(const std::string& query, const std::string& name) {
    // Fields are split on '&' and matched by the prefix name + "=", so "vidx=3" never matches
    // "vid". For example, "a=1&vid=12" with "vid" gives "12".
    std::size_t at = 0;
    // The `<=` also checks an empty final field. After the last field, at becomes size + 1 and the
    // loop ends.
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string field = query.substr(at, end - at);
        if (field.rfind(name + "=", 0) == 0) {
            return field.substr(name.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

Reply Utf8Reply(const std::string& gbkBody, const std::string& contentType) {
    // The body goes through GbkToUtf8, and the content type is labelled utf-8 to match.
    return Reply::Text(codepage::GbkToUtf8(gbkBody), contentType + "; charset=utf-8");
}

std::string VideoInfoReply(const std::string& vid, const std::string& coverAddress) {
    return "{\"status\":200,\"data\":{\"vid\":\"" + vid + "\",\"tvName\":\"第" + vid +
           "集\",\"totalDuration\":1420.5,\"coverImg\":\"" + coverAddress +
           "\",\"tvVerId\":77301}}";
}

std::string CoverPage(const std::string& pageId, const std::string& coverAddress) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + pageId +
                       " 在线观看</title>\n";
    if (!coverAddress.empty()) {
        page += "<meta property=\"og:image\" content=\"" + coverAddress + "\"/>\n";
    }
    return page + "</head><body><div class=\"player\">正片</div></body></html>";
}

// Swaps the scheme and host of an absolute "http://host/..." address.
std::string OnSite(const FixtureSite& site, const std::string& address) {
    const std::size_t path = address.find('/', address.find("//") + 2);
    return site.Url(path == std::string::npos ? "" : address.substr(path));
}

}  // namespace

// Shared by the object and every route it adds. held counts the handlers waiting inside
// PassWhenOpen at the moment.
struct VideoSites::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::string> infoCovers;  // vid -> its cover address
    bool holding = false;
    int held = 0;

    void PassWhenOpen() {
        std::unique_lock lock(mutex);
        if (!holding) {
            return;
        }
        // Counting before the wait and notifying lets WaitForHeldCovers see this download.
        ++held;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(kHoldCapMilliseconds),
                         [this] { return !holding; });
        // Runs after a release or after the cap, whichever comes first.
        --held;
    }
};

VideoSites::VideoSites(FixtureSite& site) : site_(site), state_(std::make_shared<State>()) {
    site_.Route("/play/videonew.do", [state = state_](const ReceivedRequest& request) {
        const std::string vid = QueryField(request.query, "vid");
        std::unique_lock lock(state->mutex);
        const auto known = state->infoCovers.find(vid);
        // An unknown vid gets status -1 with null data.
        if (known == state->infoCovers.end()) {
            return Utf8Reply("{\"status\":-1,\"data\":null}", "application/json");
        }
        return Utf8Reply(VideoInfoReply(vid, known->second), "application/json");
    });
}

VideoSites::~VideoSites() {
    ReleaseCovers();
}

void VideoSites::ServeVideoInfo(const std::string& vid, const std::string& coverAddress) {
    std::lock_guard lock(state_->mutex);
    state_->infoCovers[vid] = coverAddress;
}

void VideoSites::ServeCoverPage(const std::string& pageId, const std::string& coverAddress) {
    site_.Serve("/cover/5/39x9kr57c59d6u7/" + pageId + ".html",
                Utf8Reply(CoverPage(pageId, coverAddress), "text/html"));
}

std::string VideoSites::ServeCover(const std::string& stem, const Bytes& jpeg) {
    const std::string path = "/image/" + stem + "_160_90.jpg";
    // Built once and copied into the handler, which returns the same reply on every request.
    Reply picture = Reply::Text(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
    site_.Route(path, [state = state_, picture](const ReceivedRequest&) {
        state->PassWhenOpen();
        return picture;
    });
    return site_.Url(path);
}

void VideoSites::HoldCovers() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

// The flag is cleared under the lock and the waiters are woken after it is released. The
// destructor relies on this.
void VideoSites::ReleaseCovers() {
    {
        std::lock_guard lock(state_->mutex);
        state_->holding = false;
    }
    state_->changed.notify_all();
}

bool VideoSites::WaitForHeldCovers(int count, int capMilliseconds) {
    std::unique_lock lock(state_->mutex);
    // The predicate is checked first, so this returns true at once if enough downloads are already
    // held.
    return state_->changed.wait_for(lock, std::chrono::milliseconds(capMilliseconds),
                                    [&] { return state_->held >= count; });
}

app::Configuration SiteConfiguration(const FixtureSite& site) {
    app::Configuration c = app::DefaultConfiguration();
    const std::string host = site.Url("");
    c.NoteUrl = OnSite(site, c.NoteUrl);
    c.BoardHomeUrl = OnSite(site, c.BoardHomeUrl);
    // The space's sub-servers are "<name>" + BoardDomain; with the name
    // "127.0.0" this is the site itself.
    c.BoardDomain = ".1:" + std::to_string(site.Port());
    c.BeaconHost = site.HostPort();
    // Each listed host becomes the site's base URL, while BeaconHost above takes the bare host and
    // port.
    for (std::string* each :
         {&c.ShellHostA, &c.ShellHostB, &c.QPlayerHost, &c.SVideoHost, &c.CoverPageHost,
          &c.FilmPageHost, &c.SVideoInfoHost, &c.ShowPageHost, &c.SheetHost}) {
        *each = host;
    }
    return c;
}

}  // namespace verdel_test
