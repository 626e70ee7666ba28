/*
 * Runs downloads against small servers on the local machine and checks their bodies, headers,
 * progress, errors and cancellation. A request starts on creation and runs on a thread of its own,
 * so a test that looks at an unfinished download has the server hold the reply at a known byte,
 * waits for that point, and then lets the reply go or cancels. Reading the text of a download
 * waits for its end, while the partial data can be read before. Requests that are refused are done
 * at once and never reach the server.
 */
#include "Runtime/Settings/Version.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/Web/HttpServer.h"
#include "Tests/Support/Web/TlsServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace Vorna {
namespace {

using Reply = HttpServer::Reply;
using testing::HasSubstr;

/// Holds the creator's reference.
class Download {
public:
    // Without a post the length is -1, which makes it a GET. A pointer to an empty string gives
    // length 0, a POST that is refused, so the two must not be mixed up.
    explicit Download(const std::string& url, const std::string* post = nullptr, WWWCurl::Headers headers = {})
        : m_Download(WWWCurl::Create(url, post ? reinterpret_cast<const uint8_t*>(post->data()) : nullptr,
                                     post ? static_cast<int64_t>(post->size()) : -1, std::move(headers)))
    {
        m_Download->Retain();
    }
    ~Download()
    {
        // Null after Drop, which has given the reference back already; a second Release would be
        // one too many.
        if (m_Download)
            m_Download->Release();
    }
    WWWCurl* operator->() const { return m_Download; }
    WWWCurl& operator*() const { return *m_Download; }
    std::string Text() const
    {
        // GetData comes first because it waits for the end of the download; the size read after it
        // is then the final one.
        const uint8_t* data = m_Download->GetData();
        return {reinterpret_cast<const char*>(data), m_Download->GetSize()};
    }
    /// Lets go of it while it may still run.
    void Drop() { std::exchange(m_Download, nullptr)->Release(); }

private:
    WWWCurl* m_Download;
};

// The letters repeat after 26 bytes, so a body with lost, doubled or shifted bytes differs from
// the expected one, unless the shift is a multiple of 26.
std::string Body(size_t size)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

TEST(WWWCurl, ReceivesBodiesHoweverTheyAreFramed)
{
    HttpServer server;
    const std::string body = Body(70000);
    for (const Reply::Framing framing : {Reply::Framing::Length, Reply::Framing::NoLength, Reply::Framing::Chunked}) {
        server.Serve("/file", {.body = body, .framing = framing});
        Download download(server.Url("/file"));
        // Text waits for the end, so the checks below see a finished download, with progress at
        // exactly 1 and no time left.
        EXPECT_EQ(download.Text(), body);
        EXPECT_TRUE(download->IsDone());
        EXPECT_EQ(download->GetError(), std::nullopt);
        EXPECT_EQ(download->GetProgress(), 1.0f);
        EXPECT_EQ(download->GetETA(), 0.0f);
    }
}

TEST(WWWCurl, FollowsRedirectsAndTakesAnErrorStatusAsData)
{
    HttpServer server;
    server.Serve("/there", {.body = "arrived"});
    server.Redirect("/here", "/there");
    Download redirected(server.Url("/here"));
    EXPECT_EQ(redirected.Text(), "arrived");

    Download missing(server.Url("/nothing"));
    EXPECT_EQ(missing.Text(), "Not found");
    // No error is set for a page that was not found: a caller has to look at more than GetError to
    // tell it from a good reply.
    EXPECT_EQ(missing->GetError(), std::nullopt);
}

TEST(WWWCurl, NamesThePlayerAndEncodesBlanks)
{
    HttpServer server;
    // The server knows the path in its encoded form only, so the request for "/a b" finds it only
    // if the blank is sent as %20.
    server.Serve("/a%20b", {.echoRequest = true});
    Download download(server.Url("/a b"));
    EXPECT_THAT(download.Text(), testing::StartsWith("GET\n"));
    // Where the makers are found only when the build names a place.
    const std::string_view address = GetProductAddress();
    const std::string expected =
        "VornaPlayer/" + std::string(kEngineVersion) + (address.empty() ? "" : " (" + std::string(address) + ")");
    const std::vector<HttpServer::Request> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("User-Agent"), expected);
}

TEST(WWWCurl, PostsItsBytesWithTheirHeadersAndLength)
{
    HttpServer server;
    // Holding after 0 bytes keeps back the whole body of the reply, so the upload can reach 1
    // while the download stays below it.
    server.Serve("/form", {.body = "thanks", .holdAfter = 0});
    const std::string post = Body(5000);
    Download download(server.Url("/form"), &post, {{"X-Colour", "red"}, {"X-Size", "big"}});
    // The whole body has gone up before the reply comes, which the server holds.
    server.WaitUntilHeld("/form");
    while (download->GetUploadProgress() < 1.0f)
        std::this_thread::yield();
    EXPECT_LT(download->GetProgress(), 1.0f);
    server.Release("/form");
    EXPECT_EQ(download.Text(), "thanks");

    const std::vector<HttpServer::Request> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, post);
    EXPECT_EQ(requests[0].Header("X-Colour"), "red");
    EXPECT_EQ(requests[0].Header("X-Size"), "big");
    EXPECT_EQ(requests[0].Header("Content-Length"), "5000");
}

TEST(WWWCurl, RefusesRequestsThatCannotBeSent)
{
    HttpServer server;
    const std::string empty;
    const std::string post = "x";
    struct Case {
        const std::string* post;
        WWWCurl::Headers headers;
        const char* error;
    };
    // Headers need a post, and a post needs at least one byte. A line break would end the header
    // early: "1\r\nHost: elsewhere" would go out as two lines, the second a header of its own.
    // Both names and values are checked for it.
    const Case cases[] = {
        {nullptr, {{"A", "1"}}, "GET request with custom headers is not supported."},
        {&empty, {}, "POST request with a zero-sized post buffer is not supported."},
        {&post, {{"A", "1\r\nHost: elsewhere"}}, "A custom header holds a line break."},
        {&post, {{"A\nB", "1"}}, "A custom header holds a line break."},
    };
    for (const Case& refused : cases) {
        Download download(server.Url("/form"), refused.post, refused.headers);
        // No wait is needed, since a refused request is done as soon as Create returns.
        EXPECT_TRUE(download->IsDone());
        EXPECT_EQ(download->GetResult(), WWWCurl::kRefused);
        EXPECT_EQ(download->GetProgress(), 1.0f);
        EXPECT_THAT(download->GetError().value_or(""), HasSubstr(refused.error));
    }
    // Made by hand, because the wrapper always pairs a missing post with length -1 and cannot ask
    // for null data with length 4.
    WWWCurl* noData = WWWCurl::Create(server.Url("/form"), nullptr, 4, {});
    noData->Retain();
    EXPECT_EQ(noData->GetError(),
              "Internal error when creating request. Post data is NULL but length is larger than 0");
    noData->Release();
    EXPECT_TRUE(server.GetRequests().empty());
}

TEST(WWWCurl, ReadsFilesButSpeaksNoOtherScheme)
{
    const TemporaryFolder folder;
    const std::string path = folder.Write("local.txt", "from the disk");
    Download file("file://" + path);
    EXPECT_EQ(file.Text(), "from the disk");

    // The scheme itself must be turned down. A message about a failed connection to port 1 would
    // mean that the request had been tried.
    for (const char* url : {"ftp://127.0.0.1:1/x", "telnet://127.0.0.1:1", "dict://127.0.0.1:1/d"}) {
        Download other(url);
        other->BlockUntilDone();
        EXPECT_THAT(other->GetError().value_or(""), HasSubstr("not supported")) << url;
    }
}

TEST(WWWCurl, RefusesAServerWhoseCertificateItCannotVerify)
{
    const TlsServer server;
    Download download(server.Url("/"));
    download->BlockUntilDone();
    EXPECT_THAT(download->GetError().value_or(""), HasSubstr("certificate"));
    // The refusal comes during the handshake, which never completes, so not one byte of a reply
    // arrives.
    EXPECT_EQ(download->GetPartialSize(), 0u);
    EXPECT_EQ(server.GetHandshakes(), 0);
}

TEST(WWWCurl, ReportsACutReplyAsAnError)
{
    HttpServer server;
    // The server sends 100 of the 10000 bytes and then ends the connection.
    server.Serve("/cut", {.body = Body(10000), .holdAfter = 100, .cut = true});
    Download download(server.Url("/cut"));
    download->BlockUntilDone();
    EXPECT_NE(download->GetResult(), 0);
    // With the empty text standing in for a missing error, one check fails both for no error and
    // for an error without words.
    EXPECT_NE(download->GetError().value_or(""), "");
}

TEST(WWWCurl, TakesAnAnnouncedLengthOnlyAsAHint)
{
    HttpServer server;
    // Announces 1 << 40 bytes, a tebibyte, and sends 4. Reserving memory by that number would
    // fail; the four bytes must be kept, and the missing rest must end in an error.
    server.Serve("/huge", {.body = "tiny", .announcedLength = uint64_t{1} << 40});
    Download download(server.Url("/huge"));
    download->BlockUntilDone();
    EXPECT_NE(download->GetError(), std::nullopt);
    const GrowingDownloadLock lock(*download);
    EXPECT_EQ(download->GetPartialSize(), 4u);
}

TEST(WWWCurl, ShowsWhatHasArrivedWhileTheRestIsHeld)
{
    HttpServer server;
    const std::string body = Body(100000);
    server.Serve("/slow", {.body = body, .holdAfter = 40000});
    Download download(server.Url("/slow"));
    {
        // The request thread may already have reported progress; until it has, no time can be estimated.
        const GrowingDownloadLock lock(*download);
        // Progress and estimate are read under one lock, so the request thread cannot report new
        // progress between the two.
        if (download->GetProgress() == 0.0f)
            EXPECT_EQ(download->GetETA(), std::numeric_limits<float>::infinity());
    }
    server.WaitUntilHeld("/slow");
    // The bytes sent before the hold arrive in their own time, and libcurl reports the progress after them.
    for (;;) {
        const GrowingDownloadLock lock(*download);
        if (download->GetPartialSize() == 40000u && download->GetProgress() > 0.0f)
            break;
        std::this_thread::yield();
    }
    // The server holds the other 60000 bytes, so nothing changes during these checks.
    EXPECT_FALSE(download->IsDone());
    EXPECT_LT(download->GetProgress(), 1.0f);
    EXPECT_TRUE(std::isfinite(download->GetETA()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetPartialData()), 40000), body.substr(0, 40000));

    server.Release("/slow");
    EXPECT_EQ(download.Text(), body);
}

TEST(WWWCurl, CancelStopsAHeldOrStalledReplyOnce)
{
    HttpServer server;
    server.Serve("/held", {.body = Body(100000), .holdAfter = 1000});
    server.Serve("/stalled", {.body = Body(100), .holdAfter = 0});
    // One reply stops after 1000 bytes of its body, the other before the first. Cancelling has to
    // work in both, also when no data arrives that could wake the transfer.
    for (const char* path : {"/held", "/stalled"}) {
        Download download(server.Url(path));
        server.WaitUntilHeld(path);
        download->Cancel();
        // A second Cancel must change nothing: the error stays the same.
        download->Cancel();
        server.WaitUntilClientClosed(path);
        download->BlockUntilDone();
        EXPECT_EQ(download->GetError(), "WWW request was cancelled") << path;
    }
}

TEST(WWWCurl, ReleasingARunningDownloadEndsItsRequest)
{
    HttpServer server;
    server.Serve("/held", {.body = Body(100000), .holdAfter = 1000});
    Download download(server.Url("/held"));
    server.WaitUntilHeld("/held");
    download.Drop();
    // The object may be gone by now, so the server is the one to ask: it must see the connection
    // close, although most of the reply was never sent.
    server.WaitUntilClientClosed("/held");
}

TEST(WWWCurl, SaysWhyItsDataCannotBeReadYet)
{
    HttpServer server;
    server.Serve("/held", {.body = Body(1000), .holdAfter = 10});
    server.Serve("/cut", {.body = Body(1000), .holdAfter = 10, .cut = true});
    const LogCapture log;
    Download running(server.Url("/held"));
    // Cannot have finished, however late this runs, since the server holds the reply after 10 of
    // its 1000 bytes.
    EXPECT_FALSE(running->HasDownloadedOrMayBlock());
    EXPECT_TRUE(log.Contains("which has not completed the download yet"));

    Download failed(server.Url("/cut"));
    failed->BlockUntilDone();
    // A failed download is over but has no data to offer, so the answer is false here too, with
    // another message.
    EXPECT_FALSE(failed->HasDownloadedOrMayBlock());
    EXPECT_TRUE(log.Contains("which had the following error when downloading.\n"));
    // Its request may reach the server only now: a release before that would find nothing to let go.
    server.WaitUntilHeld("/held");
    server.Release("/held");
    running->BlockUntilDone();
    EXPECT_TRUE(running->HasDownloadedOrMayBlock());
}

} // namespace
} // namespace Vorna
