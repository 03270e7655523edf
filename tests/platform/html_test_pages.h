/*
 * Builds the HTML pages the view tests load. Page wraps a snippet in a fixed skeleton whose html
 * and body fill the window with no margin. Each k...Page is paired with its k...Movie, so a test
 * can check that the plug-in found in the page reports exactly that movie address. kIqiyiPage
 * alone sets wmode to opaque. The object-based kLetvPage repeats its movie both as a param and as
 * the embed src.
 */
#pragma once
// The four player pages as the program writes them (skeleton and embed
// snippet, play ids filled in), on hosts of our own.
#include <string>

namespace html_test {

// Uses CRLF line ends and leaves the body open; kSkeletonEnd closes it, and Page is what puts the
// two around a snippet.
inline const std::string kSkeleton =
    "<html style=\"height:100%;margin:0\">\r\n<head>\r\n</head>\r\n"
    "<body style=\"height:100%;margin:0\">\r\n";
inline const std::string kSkeletonEnd = "\r\n</body>\r\n</html>";

// Plain concatenation: the snippet is inserted verbatim and not escaped, so any quotes in it must
// already suit the attribute style the snippet uses.
inline std::string Page(const std::string& snippet) {
    return kSkeleton + snippet + kSkeletonEnd;
}

inline const std::string kLetvMovie = "http://shell-a.test/20150110_letv.swf?autoPlay=1&id=123456";
// kLetvMovie appears twice, as the movie param and as the embed src, yet the view tests expect
// exactly one plug-in window for this page.
inline const std::string kLetvPage = Page(
    "<object width='100%' height='100%'><param name='allowFullScreen' value='true'>"
    "<param name='movie' value='" +
    kLetvMovie + "'/><embed src='" + kLetvMovie +
    "' width='100%' height='100%' allowFullScreen='true' "
    "type='application/x-shockwave-flash'/></object>");

inline const std::string kIqiyiMovie =
    "http://q.test/player/20130911140254/Player.swf?vid=0123456789abcdef0123456789abcdef&"
    "tvId=987654&menu=false&autoplay=true&cid=qc_100001_100100";
// The opaque wmode is the point of this page: the view tests expect it to produce no plug-in
// window at all.
inline const std::string kIqiyiPage =
    Page("<embed type=\"application/x-shockwave-flash\" src=\"" + kIqiyiMovie +
         "\" width=\"100%\" height=\"100%\" bgcolor=\"#000000\" quality=\"high\" "
         "allowfullscreen=\"true\" allowscriptaccess=\"always\" wmode=\"opaque\" salign=\"lt\" "
         "flashvars=\"\">");

inline const std::string kSohuMovie =
    "http://shell-b.test/sohu/sohu_20150104.swf?vid=2233&skinNum=1&topBar=0&showRecommend=0&"
    "autoplay=true&api_key=7fa318314f57c8687a683bc414fff324&sogouBtn=0";
inline const std::string kSohuPage = Page(
    "<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
    "allowscriptaccess=\"never\" src=\"" +
    kSohuMovie +
    "\" type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
    "style=\"display: block;\">");

inline const std::string kJapaneseMovie =
    "http://s.test/upload/swf/201505281/PlayerShell.swf?id=445566&sogouBtn=0&api_key="
    "0c7e4a91b3d58f26e0a7c4b19d3f8e52&topBarNor=0&skinNum=1&topBarFull=0&autoPlay=true&"
    "shareBtn=0";
// Markup identical to kSohuPage with another movie, so the two pages differ only in the address
// the plug-in reports.
inline const std::string kJapanesePage = Page(
    "<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
    "allowscriptaccess=\"never\" src=\"" +
    kJapaneseMovie +
    "\" type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
    "style=\"display: block;\">");

}  // namespace html_test
