// Writes the first inputs of the image fuzzer into the folder named on the command line.

#include "Platform/System/File.h"
#include "Tests/Support/Images/SampleImageFiles.h"

#include <cstdlib>

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    if (argumentCount != 2)
        return EXIT_FAILURE;
    for (size_t i = 0; i < kSampleImageCount; ++i) {
        const std::vector<uint8_t> file = GetSampleImageFile(static_cast<SampleImage>(i));
        const std::string path = std::string(arguments[1]) + "/sample" + std::to_string(i);
        if (!WriteStringToFile(std::string(file.begin(), file.end()), path))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
