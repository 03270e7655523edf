/*
 * Builds each prepared player page by joining fixed markup pieces around hosts taken from the
 * configuration, then substituting the result into the page skeleton under the page chosen by its
 * key. At play time, a prepared page gets the id substituted in and is written to the play file
 * through a fixed delete, fill and hide sequence. Starred ids and film pages instead go through
 * one shared notice-then-open step to an address assembled from configuration hosts.
 */
#include "playback/player_page.h"

#include "platform/kernel/files.h"
#include "platform/ui/browser.h"
#include "platform/ui/message_box.h"
#include "toolkit/text.h"

namespace playback {

namespace {

// These are the text and caption of the information box that NoticeThenOpen shows.
constexpr std::string_view kNewWindowNotice = "即将跳转到新窗口进行播放...";
constexpr std::string_view kNoticeCaption = "提示：";

// Appends the pieces in the order given, and an empty list yields an empty string. For example,
// Join({host, "/v_show/id_", "42", ".html"}) gives the host followed by "/v_show/id_42.html".
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

// Both the starred-id path and the film-page path go through here, so they share the same notice
// and the same order: box first, then the address.
void NoticeThenOpen(const std::string& address) {
    ui::ShowMessageBox(std::string(kNewWindowNotice), std::string(kNoticeCaption),
                       ui::MessageIcon::Information, ui::MessageButtons::Ok);
    ui::OpenAddress(address);
}

}  // namespace

// The host appears twice, in the object's movie parameter and in the embed src, and each copy
// carries its own play-id marker. CompletePage therefore has to replace every occurrence for both
// copies to get the same id.
EmbedSnippet LetvSnippet(const app::Configuration& config) {
    return {std::string(kLetvKey),
            Join({"<object width='100%' height='100%'><param name='allowFullScreen' "
                  "value='true'><param name='movie' value='",
                  config.ShellHostA, "/20150110_letv.swf?autoPlay=1&id=播放id'/><embed src='",
                  config.ShellHostA,
                  "/20150110_letv.swf?autoPlay=1&id=播放id' width='100%' height='100%' "
                  "allowFullScreen='true' type='application/x-shockwave-flash'/></object>"})};
}

EmbedSnippet IqiyiSnippet(const app::Configuration& config) {
    return {std::string(kIqiyiKey),
            Join({"<embed type=\"application/x-shockwave-flash\" src=\"", config.QPlayerHost,
                  "/player/20130911140254/Player.swf?vid=播放id&menu=false&autoplay=true&cid=qc_"
                  "100001_100100\" width=\"100%\" height=\"100%\" bgcolor=\"#000000\" "
                  "quality=\"high\" allowfullscreen=\"true\" allowscriptaccess=\"always\" "
                  "wmode=\"opaque\" salign=\"lt\" flashvars=\"\">"})};
}

// The player key is joined into the query string exactly as it is, between fixed pieces, and the
// play-id marker stays in the vid parameter.
EmbedSnippet SohuMandarinSnippet(const app::Configuration& config) {
    return {std::string(kSohuMandarinKey),
            Join({"<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
                  "allowscriptaccess=\"never\" src=\"",
                  config.ShellHostB,
                  "/sohu/sohu_20150104.swf?vid=播放id&skinNum=1&topBar=0&showRecommend=0&"
                  "autoplay=true&api_key=",
                  kSohuPlayerKey,
                  "&sogouBtn=0\" type=\"application/x-shockwave-flash\" width=\"100%\" "
                  "height=\"100%\" style=\"display: block;\">"})};
}

EmbedSnippet SohuJapaneseSnippet(const app::Configuration& config) {
    return {
        std::string(kSohuJapaneseKey),
        Join({"<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
              "allowscriptaccess=\"never\" src=\"",
              config.SVideoHost,
              "/upload/swf/201505281/PlayerShell.swf?id=播放id&sogouBtn=0&api_key=", kSohuApiKey,
              "&topBarNor=0&skinNum=1&topBarFull=0&autoPlay=true&shareBtn=0\" "
              "type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
              "style=\"display: block;\">"})};
}

// The order has no effect on BuildPreparedPages, because each snippet is routed to its page by key
// rather than by position.
std::vector<EmbedSnippet> BuiltInSnippets(const app::Configuration& config) {
    return {LetvSnippet(config), IqiyiSnippet(config), SohuMandarinSnippet(config),
            SohuJapaneseSnippet(config)};
}

std::string BuildPreparedPage(std::string_view snippet) {
    return ReplacePairs(kPageSkeleton, kSnippetMarker, snippet);
}

// InstallSnippet's result is ignored because every built-in key is one of the constants
// PreparedPageFor compares against, so all four pages get set.
app::PreparedPages BuildPreparedPages(const app::Configuration& config) {
    app::PreparedPages pages;
    for (const EmbedSnippet& snippet : BuiltInSnippets(config)) {
        InstallSnippet(pages, snippet);
    }
    return pages;
}

// Keys are compared byte for byte with the constants. A remote key with different spacing or
// letter case gets null here, and InstallSnippet then leaves the pages unchanged.
std::string* PreparedPageFor(app::PreparedPages& pages, std::string_view key) {
    if (key == kLetvKey) {
        return &pages.LetvPage;
    }
    if (key == kIqiyiKey) {
        return &pages.IqiyiPage;
    }
    if (key == kSohuMandarinKey) {
        return &pages.SohuMandarinPage;
    }
    if (key == kSohuJapaneseKey) {
        return &pages.SohuJapanesePage;
    }
    return nullptr;
}

bool InstallSnippet(app::PreparedPages& pages, const EmbedSnippet& snippet) {
    std::string* page = PreparedPageFor(pages, snippet.key);
    if (!page) {
        return false;
    }
    *page = BuildPreparedPage(snippet.text);
    return true;
}

std::string CompletePage(std::string_view preparedPage, std::string_view id) {
    // The default options: every occurrence, letters matched without regard
    // to case, so a snippet that writes "播放ID" is filled as well.
    return ReplacePairs(preparedPage, kPlayIdMarker, id);
}

void DeletePlayFile(const std::string& playFilePath) {
    if (files::Exists(playFilePath)) {
        win::DeleteFileA(playFilePath.c_str());
    }
}

void FillPlayFile(const std::string& playFilePath, std::string_view preparedPage,
                  std::string_view id) {
    files::WriteWholeFile(playFilePath, CompletePage(preparedPage, id));
    HidePlayFile(playFilePath);
}

void HidePlayFile(const std::string& playFilePath) {
    win::SetFileAttributesA(playFilePath.c_str(), win::FILE_ATTRIBUTE_HIDDEN);
}

// Deleting first removes any earlier play file, hidden or not, before the new one is written. If
// the deletion fails, the write is still attempted.
void WritePlayFile(const std::string& playFilePath, const std::string& preparedPage,
                   const std::string& id) {
    DeletePlayFile(playFilePath);
    FillPlayFile(playFilePath, preparedPage, id);
}

// A star at any position counts, including a leading one; an empty id is not starred.
bool IsStarred(std::string_view id) {
    return id.find('*') != std::string_view::npos;
}

std::string CoverPageAddress(const app::Configuration& config, std::string_view id) {
    return Join(
        {config.CoverPageHost, "/cover/5/39x9kr57c59d6u7/", TextAfterLast(id, "*"), ".html"});
}

// The film page id is joined exactly as given, so an empty id yields an address ending in
// "/v_show/id_.html".
std::string FilmPageAddress(const app::Configuration& config, std::string_view filmPageId) {
    return Join({config.FilmPageHost, "/v_show/id_", filmPageId, ".html"});
}

void PlayExternally(const app::Configuration& config, std::string_view id) {
    NoticeThenOpen(CoverPageAddress(config, id));
}

void OpenFilmPage(const app::Configuration& config, std::string_view filmPageId) {
    NoticeThenOpen(FilmPageAddress(config, filmPageId));
}

}  // namespace playback
