// The HTTP request object (the update's size probe) and the URL reader
// against the fixture site.
#include "platform/com/http_request.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "platform/inet/url_reader.h"
#include "support/fixture_site.h"

namespace {

using verdel_test::FixtureSite;
using verdel_test::Reply;

// Each test gets its own fixture site and its own COM setup; SetUp and TearDown pair CoInitialize
// with CoUninitialize, so a test that uninitialises must initialise again before it returns.
class HttpRequestTest : public ::testing::Test {
  protected:
    void SetUp() override { win::CoInitialize(nullptr); }
    void TearDown() override { win::CoUninitialize(); }

    // Widens byte by byte, which gives the right text only for ASCII input such as the fixture
    // URLs.
    std::u16string Wide(const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    }

    FixtureSite site;
};

TEST_F(HttpRequestTest, HeadProbeReportsStatusAndLength) {
    site.Serve("/Verdel.exe", Reply::Pattern(1234567));
    auto request = com::CreateWinHttpRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->SetTimeouts(5000, 5000, 10000, 5000), win::S_OK);
    ASSERT_EQ(request->Open(u"HEAD", Wide(site.Url("/Verdel.exe"))), win::S_OK);
    // HEAD carries no body, so the size can only come from the content-length header checked
    // below.
    ASSERT_EQ(request->Send(), win::S_OK);

    long status = 0;
    std::u16string length;
    EXPECT_EQ(request->Status(&status), win::S_OK);
    EXPECT_EQ(status, 200);
    // The expected value is the byte count passed to Reply::Pattern, written out in decimal.
    EXPECT_EQ(request->GetResponseHeader(u"content-length", &length), win::S_OK);
    EXPECT_EQ(length, u"1234567");
    // Pins the exact request bytes: Host, Accept and the User-Agent in that order, and no other
    // headers.
    EXPECT_EQ(site.LastRequest().raw,
              "HEAD /Verdel.exe HTTP/1.1\r\nHost: " + site.HostPort() +
                  "\r\nAccept: */*\r\n"
                  "User-Agent: Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)\r\n\r\n");
    std::u16string none;
    // An absent header comes back as an error code rather than an empty value, so callers must
    // check the result and not the output.
    EXPECT_EQ(request->GetResponseHeader(u"X-None", &none), com::E_HEADER_NOT_FOUND);
}

TEST_F(HttpRequestTest, MissingFileAndSilentServer) {
    auto request = com::CreateWinHttpRequest();
    // Nothing is served at /absent, yet Send still succeeds: an HTTP error status such as 404 is
    // not a transport failure.
    ASSERT_EQ(request->Open(u"HEAD", Wide(site.Url("/absent"))), win::S_OK);
    ASSERT_EQ(request->Send(), win::S_OK);
    long status = 0;
    request->Status(&status);
    EXPECT_EQ(status, 404);

    Reply silent = Reply::Text("late");
    // The reply is held back 10000 ms while every timeout below is 200 ms, so Send fails;
    // afterwards Status reports the request as not open.
    silent.delayMs = 10000;
    site.Serve("/silent", silent);
    request->SetTimeouts(200, 200, 200, 200);
    ASSERT_EQ(request->Open(u"HEAD", Wide(site.Url("/silent"))), win::S_OK);
    EXPECT_EQ(request->Send(), com::E_REQUEST_FAILED);
    EXPECT_EQ(request->Status(&status), com::E_REQUEST_NOT_OPEN);
}

TEST_F(HttpRequestTest, ObjectNeedsComOnItsThread) {
    // Without COM on this thread the factory returns null; COM is set up again afterwards so
    // TearDown's CoUninitialize stays balanced.
    win::CoUninitialize();
    EXPECT_EQ(com::CreateWinHttpRequest(), nullptr);
    win::CoInitialize(nullptr);
    auto request = com::CreateWinHttpRequest();
    // A fresh object that was never opened refuses Send.
    EXPECT_EQ(request->Send(), com::E_REQUEST_NOT_OPEN);
}

TEST(UrlReaderTest, WholeBodyOnSuccessOnly) {
    FixtureSite site;
    // The body holds non-ASCII UTF-8 bytes, which ReadUrl must hand back byte for byte after
    // following the redirect.
    site.Serve("/codes.txt", Reply::Text("乐视=[<object>]"));
    site.Serve("/moved", Reply::Redirect("/codes.txt"));
    Reply cut = Reply::Pattern(5000);
    cut.closeAfter = 100;
    site.Serve("/cut", cut);
    // Starts non-empty to show that a success replaces the contents and a failure empties them
    // rather than leaving the old text.
    std::string bytes = "old";

    EXPECT_TRUE(win::ReadUrl(site.Url("/moved"), bytes));
    EXPECT_EQ(bytes, "乐视=[<object>]");
    // Only the request after the redirect is checked; unlike the COM request it sends no
    // User-Agent line.
    EXPECT_EQ(site.LastRequest().raw,
              "GET /codes.txt HTTP/1.1\r\nHost: " + site.HostPort() + "\r\nAccept: */*\r\n\r\n");
    EXPECT_FALSE(win::ReadUrl(site.Url("/absent"), bytes));
    EXPECT_EQ(bytes, "");
    // The server closes after 100 of 5000 bytes; a short body counts as failure, not as a partial
    // read.
    EXPECT_FALSE(win::ReadUrl(site.Url("/cut"), bytes));
    EXPECT_EQ(bytes, "");
}

// Under ctest every test has a process of its own, so these reads are the
// process's first exchanges: all threads ask for libcurl while it is being
// opened, and each must get it whole.
TEST(UrlReaderTest, FirstReadsOfSeveralThreadsAtOnce) {
    constexpr int kThreads = 4;
    FixtureSite site;
    for (int i = 0; i < kThreads; ++i) {
        site.Serve("/" + std::to_string(i), Reply::Text("page " + std::to_string(i)));
    }
    // The latch releases all threads at once, so their first ReadUrl calls overlap.
    std::latch start(kThreads);
    std::vector<std::string> pages(kThreads);
    // char rather than bool, so each thread writes a separate element; vector<bool> packs bits and
    // writes to neighbouring elements would race.
    std::vector<char> succeeded(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            succeeded[i] = win::ReadUrl(site.Url("/" + std::to_string(i)), pages[i]);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(succeeded[i]) << i;
        EXPECT_EQ(pages[i], "page " + std::to_string(i));
    }
    // Exactly one request per thread: no read was retried or lost.
    EXPECT_EQ(site.Requests().size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
