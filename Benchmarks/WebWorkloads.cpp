#include "Benchmarks/Workloads.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/Web/HttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace Vorna {
namespace {

constexpr size_t kFileBytes = 50'000'000;
constexpr int kRuns = 7;

} // namespace

Figure MeasureFetching()
{
    HttpServer server;
    std::string body(kFileBytes, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 2654435761u >> 24);
    server.Serve("/file", {.body = std::move(body)});

    std::vector<double> milliseconds;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        WWWCurl* download = WWWCurl::Create(server.Url("/file"), nullptr, -1, {});
        download->Retain();
        download->BlockUntilDone();
        const auto end = std::chrono::steady_clock::now();
        const bool whole = !download->GetError() && download->GetSize() == kFileBytes;
        download->Release();
        if (!whole) {
            std::fprintf(stderr, "The download of the plain file failed.\n");
            return std::nullopt;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::ranges::nth_element(milliseconds, milliseconds.begin() + kRuns / 2);
    return milliseconds[kRuns / 2];
}

} // namespace Vorna
