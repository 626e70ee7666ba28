// Writes the first inputs of the reply fuzzer into the folder named on the command line: replies of each framing.

#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

#include <string_view>
#include <utility>

namespace Vorna {
namespace {

// Each entry pairs a seed's name with a whole reply. "chunked" carries 5 and 3 bytes and then the
// closing zero chunk, so its body is "helloabc"; "short" promises 100 bytes and brings 5;
// "continue" puts an interim reply before the real one.
constexpr std::pair<std::string_view, std::string_view> kReplies[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
    {"no-length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello"},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n"},
    {"missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found"},
    {"short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello"},
    {"lower-case", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello"},
    {"continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
};

bool WriteReplies(const std::filesystem::path& corpus)
{
    for (const auto& [name, reply] : kReplies) {
        // The view's own size is passed, so no terminating zero gets into the seed. The first
        // failed write ends the run.
        if (!WriteSeed(corpus, name, {reinterpret_cast<const uint8_t*>(reply.data()), reply.size()}))
            return false;
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::WriteReplies);
}
