// Serves the input as the whole reply to a download, and checks that the download ends: with the body, which cannot
// be longer than the reply, or with an error text.

#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/Web/HttpServer.h"

#include <cstdio>
#include <cstdlib>

namespace Vorna {
namespace {

void Check(bool condition, const char* problem)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
}

/// A redirect would lead the download off the loopback.
bool NamesAnotherPlace(std::string_view reply)
{
    return ToLower(reply).find("location") != std::string::npos;
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static HttpServer server;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (NamesAnotherPlace(reply))
        return -1;
    server.Serve("/reply", {.raw = reply});

    WWWCurl* download = WWWCurl::Create(server.Url("/reply"), nullptr, -1, {});
    download->Retain();
    download->BlockUntilDone();
    Check(download->IsDone(), "The download is not done");
    Check(download->GetProgress() == 1.0f, "A finished download is not wholly there");
    if (const std::optional<std::string> error = download->GetError())
        Check(!error->empty(), "An error without a text");
    else
        Check(download->GetSize() <= size, "The body is longer than the reply");
    download->Release();
    return 0;
}
