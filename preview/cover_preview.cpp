/*
 * Loads the cover picture for the row picked in a list and records that row's play ids in the
 * shared state. PreviewWorker resets the scrub-preview controls and shows the busy picture, then
 * branches by dub. A Japanese row first fetches a cover address and then its bytes; a Mandarin row
 * fetches the picture its cover column names. Both loaders hold PreviewLock, check NoNewerPick
 * around the picture download and fall back to the default cover. Both end with EndRequest, which
 * decrements PreviewRequests and hides the busy picture when the count reaches zero.
 */
#include "preview/cover_preview.h"

#include "content/embedded.h"
#include "net/web_page.h"
#include "playback/player_page.h"
#include "toolkit/text.h"

namespace preview {

namespace {

constexpr std::string_view kDefaultCoverContent = "pictures/DefaultCover.jpg";

// Columns of a list row: the play ids, the cover address, the preview id.
constexpr int kSohuIdColumn = 3;
constexpr int kLetvIdColumn = 4;
constexpr int kIqiyiIdColumn = 5;
constexpr int kCoverColumn = 6;
constexpr int kPreviewIdColumn = 7;

// The cell of the row selected at the moment of reading.
std::string SelectedCell(const ui::ListView& list, int column) {
    // The selection is read on the form thread at each call, so each cell comes from whichever row
    // is selected at that moment.
    return list.OnFormThread([&] { return list.Cell(list.SelectedRow(), column); });
}

}  // namespace

std::string DefaultCover() {
    return std::string(content::Get(kDefaultCoverContent));
}

std::string VideoInfoAddress(const app::Configuration& config, const std::string& id) {
    return config.SVideoInfoHost + "/play/videonew.do?vid=" + id +
           "&ver=21&bw=4691&api_key=" + std::string(playback::kSohuApiKey) +
           "&uid=" + config.VideoInfoClientId + "&out=-1&g=8&referer=&t=2.69679943754592";
}

CoverPreview::CoverPreview(app::ProgramState& state, PreviewControls controls)
    : state_(state), controls_(controls) {}

void CoverPreview::PreviewWorker(int list) {
    const ui::ListView& rows = list == 2 ? controls_.Results : controls_.Episodes;
    scrubReady_ = 0;
    if (controls_.ScrubPicture.Visible()) {
        controls_.ScrubPicture.SetVisible(false);
    }
    controls_.ScrubFill.Move(std::nullopt, std::nullopt, 0);
    controls_.ScrubTime.SetText("00:00:00");
    controls_.Busy.SetVisible(true);
    // The previous pick's ids are cleared before any new ones are read from the row.
    state_.SelectedIds.Set({});
    // A Japanese row stores one id. A Mandarin row stores three in source order, the order the
    // player window indexes them by.
    if (state_.CurrentLanguage == std::string(app::AudioLanguage::kJapanese)) {
        const std::string id = SelectedCell(rows, kSohuIdColumn);
        state_.SelectedIds.Set({id});
        controls_.ScrubStatus.SetText("暂无预览");
        LoadJapaneseCover(SelectedCell(rows, kSohuIdColumn));
    } else {
        std::vector<std::string> ids;
        for (int column : {kSohuIdColumn, kLetvIdColumn, kIqiyiIdColumn}) {
            ids.push_back(SelectedCell(rows, column));
        }
        state_.SelectedIds.Set(std::move(ids));
        selectedCoverUrl_.Set(SelectedCell(rows, kCoverColumn));
        selectedPreviewId_.Set(SelectedCell(rows, kPreviewIdColumn));
        LoadMandarinCover();
    }
}

std::string CoverPreview::JapaneseCoverAddress(const std::string& id) {
    if (playback::IsStarred(id)) {
        const std::string page =
            net::AccessWebPageUtf8(playback::CoverPageAddress(state_.Config, id));
        // The address is the text between the two markers. An empty result makes LoadJapaneseCover
        // show the default cover.
        return TextBetween(page, "image\" content=\"", "\"");
    }
    const std::string reply = net::AccessWebPageUtf8(VideoInfoAddress(state_.Config, id));
    return TextBetween(reply, "coverImg\":\"", "\"");
}

void CoverPreview::LoadJapaneseCover(const std::string& id) {
    app::LockHold hold(state_.PreviewLock);
    const std::string address = JapaneseCoverAddress(id);
    std::string picture = DefaultCover();
    // Example: a second pick starts while the address is fetched, so PreviewRequests becomes 2.
    // The check fails and the default cover shows.
    if (!address.empty() && NoNewerPick()) {
        std::string bytes = net::AccessWebPage(address);
        if (!bytes.empty() && NoNewerPick()) {
            picture = std::move(bytes);
        }
    }
    ShowCover(picture);
    EndRequest();
}

void CoverPreview::LoadMandarinCover() {
    app::LockHold hold(state_.PreviewLock);
    if (NoNewerPick()) {
        std::string bytes = net::AccessWebPage(selectedCoverUrl_.Get());
        if (!bytes.empty() && NoNewerPick()) {
            ShowCover(bytes);
            // The scrub preview joins here, under the same lock.
        } else {
            ShowCover(DefaultCover());
        }
    } else {
        ShowCover(DefaultCover());
    }
    EndRequest();
}

void CoverPreview::ShowCover(const std::string& bytes) {
    // SetPicture returns false for bytes it cannot show; the built-in cover then replaces them.
    if (!controls_.Cover.SetPicture(bytes)) {
        controls_.Cover.SetPicture(DefaultCover());
    }
}

void CoverPreview::EndRequest() {
    // The counter is shared by all workers; only the one that brings it to zero hides the busy
    // picture.
    if (--state_.PreviewRequests == 0) {
        controls_.Busy.SetVisible(false);
    }
}

}  // namespace preview
