// Reading pages for movies, new-window links and visible text, and the
// address helpers of the HTML view.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "html_test_pages.h"
#include "platform/ui/page_address.h"
#include "platform/ui/page_scan.h"

namespace {

using namespace html_test;
using ui::EmbeddedMovie;
using ui::PageBlock;
using Kind = PageBlock::Kind;

// Expected movie block; attributes the page leaves out are given as empty strings.
PageBlock Movie(std::string address, std::string wmode = {}, std::string width = {},
                std::string height = {}) {
    return PageBlock{Kind::Movie, {}, {}, EmbeddedMovie{address, wmode, width, height}};
}
PageBlock Text(std::string text) {
    return PageBlock{Kind::Text, text, {}, {}};
}
PageBlock Link(std::string text, std::string address) {
    return PageBlock{Kind::NewWindowLink, text, address, {}};
}

// One page and the blocks ScanPage must return for it, in reading order.
struct ScanCase {
    const char* name;
    std::string html;
    std::vector<PageBlock> blocks;
};

// Makes gtest print the case name in failure messages instead of the raw HTML bytes.
void PrintTo(const ScanCase& scan, std::ostream* out) {
    *out << scan.name;
}

class HtmlPageScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HtmlPageScan, FindsTheBlocksInReadingOrder) {
    // The whole vector is compared, so a block out of order, a missing block or an extra block all
    // fail.
    EXPECT_EQ(ui::ScanPage(GetParam().html), GetParam().blocks);
}

// The name generator uses each case's name as the test suffix, so names must be unique and made
// only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlPageScan,
    ::testing::Values(
        // The four player pages: the object's nested embed is its fallback.
        ScanCase{"LetvObjectWithFallbackEmbed", kLetvPage, {Movie(kLetvMovie, "", "100%", "100%")}},
        ScanCase{"IqiyiOpaque", kIqiyiPage, {Movie(kIqiyiMovie, "opaque", "100%", "100%")}},
        ScanCase{"SohuMandarin", kSohuPage, {Movie(kSohuMovie, "", "100%", "100%")}},
        ScanCase{"SohuJapanese", kJapanesePage, {Movie(kJapaneseMovie, "", "100%", "100%")}},
        ScanCase{"UpperCaseTagsAndValues",
                 "<EMBED SRC=\"M.SWF\" WMODE=\" Transparent \"><P>Hi</P>",
                 {Movie("M.SWF", "transparent"), Text("Hi")}},
        ScanCase{"QuotesOfBothKindsAndNone",
                 "<embed src=\"it's.swf\"><embed src='say \"hi\".swf'>"
                 "<embed src=plain.swf wmode=window>",
                 {Movie("it's.swf"), Movie("say \"hi\".swf"), Movie("plain.swf", "window")}},
        ScanCase{"FlashTypeWithoutSwfName",
                 "<embed type='Application/X-Shockwave-Flash' src='/player?id=7'>",
                 {Movie("/player?id=7")}},
        ScanCase{"OtherEmbedsAreNoMovies",
                 "<embed src='clip.mp4' type='video/mp4'><embed type="
                 "'application/x-shockwave-flash'><embed>",
                 {}},
        ScanCase{"EntitiesInAttributes",
                 "<embed src='m.swf?a=1&amp;id=2&tvId=3'>",
                 {Movie("m.swf?a=1&id=2&tvId=3")}},
        ScanCase{
            "TagCutOffAtTheEnd", "<p>before</p><embed src='x.swf' width=100", {Text("before")}},
        ScanCase{"QuoteNeverClosed", "<p>before</p><embed src='x.swf>after</p>", {Text("before")}},
        ScanCase{"CommentsAndScriptsHideTheirContent",
                 "<!-- <embed src='a.swf'> --><script>document.write(\"<embed "
                 "src='b.swf'>\")</script><STYLE>p{}</STYLE><title>T</title>shown",
                 {Text("shown")}},
        ScanCase{"CommentNeverClosed", "seen<!-- <embed src='a.swf'>", {Text("seen")}},
        ScanCase{"ObjectByTypeAndData",
                 "<object type='application/x-shockwave-flash' data='m.swf' width=640 "
                 "height=360><param name='WMODE' value='Opaque'>alt text</object>",
                 {Movie("m.swf", "opaque", "640", "360")}},
        ScanCase{"NonFlashObjectShowsItsFallback",
                 "<object data='clip.mp4'>old player: <embed src='f.swf'></object>",
                 {Text("old player:"), Movie("f.swf")}},
        ScanCase{"ObjectNeverClosed",
                 "<object><param name=movie value=m.swf><embed src=m.swf>",
                 {Movie("m.swf")}},
        ScanCase{"ParamOutsideObjectIsIgnored", "<param name=movie value=m.swf>", {}},
        ScanCase{"NewWindowLinks",
                 "<a href='http://x.test/' target='_blank'>打开 新窗口</a>"
                 "<A HREF=y.htm TARGET=_BLANK></A>"
                 "<a href='z.htm' target='_self'>same</a> window"
                 "<a href='w.htm' target='named'>named",
                 {Link("打开 新窗口", "http://x.test/"), Link("y.htm", "y.htm"),
                  Text("same window"), Link("named", "w.htm")}},
        ScanCase{"AnchorWithoutHrefIsText", "<a name=top target=_blank>top</a>", {Text("top")}},
        ScanCase{"VisibleTextInLines",
                 "<p>第一行</p>\r\n  <div>a &amp; b&nbsp;c &#20013;&#x6587; &bogus; "
                 "1 < 2</div>x<br>y",
                 {Text("第一行"), Text("a & b c 中文 &bogus; 1 < 2"), Text("x"), Text("y")}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(HtmlPageScanMovies, OnlyOpaqueAndTransparentAreWindowless) {
    for (const char* wmode : {"", "window", "direct"}) {
        // An empty wmode, "window" and "direct" all leave the movie in its own window.
        EXPECT_TRUE(Movie("m.swf", wmode).movie.Windowed()) << wmode;
    }
    for (const char* wmode : {"opaque", "transparent"}) {
        // Only these two values make the movie windowless.
        EXPECT_FALSE(Movie("m.swf", wmode).movie.Windowed()) << wmode;
    }
}

TEST(HtmlAddress, KindsAndLocalPaths) {
    using ui::AddressKind;
    // Scheme matching ignores case ("HTTP", "FILE"), and a drive path with backslashes counts as a
    // local file.
    EXPECT_EQ(ui::KindOfAddress(""), AddressKind::Empty);
    EXPECT_EQ(ui::KindOfAddress("about:blank"), AddressKind::Blank);
    EXPECT_EQ(ui::KindOfAddress("/tmp/Verdel_播放.htm"), AddressKind::LocalFile);
    EXPECT_EQ(ui::KindOfAddress("C:\\temp\\Verdel_播放.htm"), AddressKind::LocalFile);
    EXPECT_EQ(ui::KindOfAddress("FILE:///tmp/a.htm"), AddressKind::LocalFile);
    EXPECT_EQ(ui::KindOfAddress("HTTP://h.test/a"), AddressKind::Web);
    EXPECT_EQ(ui::KindOfAddress("https://h.test/a"), AddressKind::Web);
    // Any other scheme is Unsupported.
    EXPECT_EQ(ui::KindOfAddress("javascript:alert(1)"), AddressKind::Unsupported);

    EXPECT_EQ(ui::LocalPathOf("/tmp/Verdel_播放.htm"), "/tmp/Verdel_播放.htm");
    EXPECT_EQ(ui::LocalPathOf("file:///tmp/Verdel_播放.htm"), "/tmp/Verdel_播放.htm");
    EXPECT_EQ(ui::LocalPathOf("file://localhost/tmp/a%20b.htm"), "/tmp/a b.htm");
    // A % not followed by two hex digits is kept as it is.
    EXPECT_EQ(ui::LocalPathOf("file:///tmp/100%.htm"), "/tmp/100%.htm");
}

TEST(HtmlAddress, MovieAddressesAndTheirIds) {
    EXPECT_TRUE(ui::IsMovieAddress("/tmp/Verdel_缓冲.swf"));
    // Query and fragment are ignored when looking for the .swf ending, and its case does not
    // matter.
    EXPECT_TRUE(ui::IsMovieAddress("http://h.test/P.SWF?id=1#start"));
    // A .swf that appears only in the query does not make a movie address.
    EXPECT_FALSE(ui::IsMovieAddress("http://h.test/page.htm?movie=a.swf"));
    // A bare ".swf" with no name before it is not a movie.
    EXPECT_FALSE(ui::IsMovieAddress(".swf"));

    EXPECT_EQ(ui::MovieIdQuery(kLetvMovie), "id=123456");
    EXPECT_EQ(ui::MovieIdQuery(kIqiyiMovie), "vid=0123456789abcdef0123456789abcdef&tvId=987654");
    EXPECT_EQ(ui::MovieIdQuery(kJapaneseMovie), "id=445566");
    // The id parameter is matched without regard to case and returned alone, even with an empty
    // value; the other parameters and the fragment are dropped.
    EXPECT_EQ(ui::MovieIdQuery("m.swf?autoplay=1&ID=&skin=2#x"), "ID=");
    // With no id parameter, the result is the query's text ("autoplay=1").
    EXPECT_EQ(ui::MovieIdQuery("m.swf?autoplay=1"), "autoplay=1");
    // An address with no query gives an empty string.
    EXPECT_EQ(ui::MovieIdQuery("/tmp/Verdel_缓冲.swf"), "");
}

TEST(HtmlAddress, LinksResolveAgainstThePage) {
    // Surrounding spaces are trimmed, the base's query is dropped, and the link resolves against
    // the base's directory.
    EXPECT_EQ(ui::ResolveAddress("http://h.test/a/b.htm?q=1", " c.htm "), "http://h.test/a/c.htm");
    EXPECT_EQ(ui::ResolveAddress("http://h.test/a/b.htm", "/root.htm"), "http://h.test/root.htm");
    // A base with no path resolves from its root.
    EXPECT_EQ(ui::ResolveAddress("http://h.test", "c.htm"), "http://h.test/c.htm");
    // A link starting with // keeps the base's scheme and replaces the host.
    EXPECT_EQ(ui::ResolveAddress("http://h.test/a/", "//cdn.test/x"), "http://cdn.test/x");
    EXPECT_EQ(ui::ResolveAddress("http://h.test/a/b.htm", "https://o.test/"), "https://o.test/");
    // A link that is only a fragment replaces the base's fragment.
    EXPECT_EQ(ui::ResolveAddress("http://h.test/a/b.htm#top", "#end"), "http://h.test/a/b.htm#end");
    EXPECT_EQ(ui::ResolveAddress("/tmp/页面/播放.htm", "更多.htm"), "/tmp/页面/更多.htm");
    // Local bases resolve against their directory, whether it is written with / or \.
    EXPECT_EQ(ui::ResolveAddress("C:\\temp\\播放.htm", "a.htm"), "C:\\temp\\a.htm");
    // An absolute local path replaces the base entirely.
    EXPECT_EQ(ui::ResolveAddress("/tmp/播放.htm", "/etc/a.htm"), "/etc/a.htm");
}

}  // namespace
