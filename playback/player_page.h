#pragma once
// The player page: a small HTML page that embeds one video site's Flash
// player with an episode's play id, written to the play file for the HTML
// view of the player or trailer window.
//
// A page is made in two stages. At start-up the page skeleton takes each of
// the four embed snippets in place of its "播放代码" marker, giving the four
// prepared pages; a snippet received with the remote note replaces its
// built-in one by key and rebuilds that page. At play time the play id takes
// the place of every "播放id" marker of a prepared page and the result goes
// to the play file.
//
// Ids that the embedded players cannot play (starred 日语 ids) and the films
// of the 国语 dub open on an external site's page in the system browser.
#include <string>
#include <string_view>
#include <vector>

#include "app/configuration.h"
#include "app/program_state.h"

namespace playback {

// The marker of the skeleton that a snippet replaces.
inline constexpr std::string_view kSnippetMarker = "播放代码";
// The marker of a snippet that the play id replaces.
inline constexpr std::string_view kPlayIdMarker = "播放id";

// Without a character-set declaration: the page is read in the system's
// ANSI code page, as the GBK bytes it is written in.
inline constexpr std::string_view kPageSkeleton =
    "<html style=\"height:100%;margin:0\">\r\n<head>\r\n</head>\r\n"
    "<body style=\"height:100%;margin:0\">\r\n播放代码\r\n</body>\r\n</html>";

// The keys under which the remote note sends replacement snippets.
inline constexpr std::string_view kLetvKey = "乐视";
inline constexpr std::string_view kIqiyiKey = "爱奇艺";
inline constexpr std::string_view kSohuMandarinKey = "搜狐_国语";
inline constexpr std::string_view kSohuJapaneseKey = "搜狐_日语";

// The player key of the 搜狐 snippet for 国语 episodes.
inline constexpr std::string_view kSohuPlayerKey = "7f03e9c15a2d8b64f1e07a93c5d2b816";
// Source 搜狐's API key: the player-shell snippet for 日语 episodes and the
// video-info query of the cover preview.
inline constexpr std::string_view kSohuApiKey = "0c7e4a91b3d58f26e0a7c4b19d3f8e52";

struct EmbedSnippet {
    std::string key;
    std::string text;
};

// The built-in snippets, their hosts taken from the configuration.
EmbedSnippet LetvSnippet(const app::Configuration& config);
EmbedSnippet IqiyiSnippet(const app::Configuration& config);
EmbedSnippet SohuMandarinSnippet(const app::Configuration& config);
EmbedSnippet SohuJapaneseSnippet(const app::Configuration& config);
// All four, in the order 乐视, 爱奇艺, 搜狐_国语, 搜狐_日语.
std::vector<EmbedSnippet> BuiltInSnippets(const app::Configuration& config);

// The skeleton with every "播放代码" replaced by the snippet text.
std::string BuildPreparedPage(std::string_view snippet);

// The four prepared pages from the built-in snippets.
app::PreparedPages BuildPreparedPages(const app::Configuration& config);

// The prepared page that belongs to a snippet key; null for an unknown key.
std::string* PreparedPageFor(app::PreparedPages& pages, std::string_view key);

// Rebuilds the page of the snippet's key from the snippet. False (pages
// unchanged) for an unknown key. The snippet is not checked for a play-id
// marker.
bool InstallSnippet(app::PreparedPages& pages, const EmbedSnippet& snippet);

// The prepared page with every "播放id" replaced by the id, as it is.
std::string CompletePage(std::string_view preparedPage, std::string_view id);

// The play file steps. None reports a failure: a file that cannot be
// deleted, written or hidden is passed over.
//
// Deletes the play file when it is there.
void DeletePlayFile(const std::string& playFilePath);
// Writes the completed page (GBK bytes, no byte-order mark) as the whole
// play file, then sets its attributes to hidden only; the attribute is set
// even when the write failed.
void FillPlayFile(const std::string& playFilePath, std::string_view preparedPage,
                  std::string_view id);
// Sets the play file's attributes to hidden and nothing else.
void HidePlayFile(const std::string& playFilePath);
// All of it, in order: delete, complete, write, hide.
void WritePlayFile(const std::string& playFilePath, const std::string& preparedPage,
                   const std::string& id);

// An id with "*" anywhere plays on the external cover site, not embedded.
bool IsStarred(std::string_view id);

// cover-page host + "/cover/5/39x9kr57c59d6u7/" + the id behind its last
// "*" + ".html".
std::string CoverPageAddress(const app::Configuration& config, std::string_view id);
// film-page host + "/v_show/id_" + the film's page id + ".html".
std::string FilmPageAddress(const app::Configuration& config, std::string_view filmPageId);

// Tells the user that a new window opens, waits until the box is closed,
// then opens the cover page of the starred id in the system browser.
void PlayExternally(const app::Configuration& config, std::string_view id);
// The same for a film's page on the external film site.
void OpenFilmPage(const app::Configuration& config, std::string_view filmPageId);

}  // namespace playback
