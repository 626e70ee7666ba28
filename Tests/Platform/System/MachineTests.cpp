/*
 * Queries the running machine and process and compares the answers with fixed expectations.
 * Settings come from ScopedEnvironment objects, whose scope decides which value a query sees. The
 * folder tests need the program to be called SystemTests and to lie in a folder named bin, and the
 * library tests need libm.so.6.
 */
#include "Platform/System/Environment.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/SharedLibrary.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/Utilities/Paths.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gmock/gmock.h>
#include <vector>

namespace Vorna {
namespace {

TEST(SystemInfo, TidiesTheProcessorsName)
{
    // The plain "model" line must not match, the first "model name" wins, and its value may itself
    // hold a colon.
    EXPECT_EQ(ParseProcessorDescription("model\t: 85\nmodel name\t:   Fast  CPU @ 2:1  \nmodel name\t: Other\n"),
              "Fast CPU @ 2:1");
    EXPECT_EQ(ParseProcessorDescription("processor\t: 0\n"), "Unknown");
}

TEST(SystemInfo, TakesTheLanguageFromTheLocale)
{
    const ScopedEnvironment all("LC_ALL", "");
    const ScopedEnvironment outranked("LANG", "fr_FR");
    // Territory, encoding and modifier are cut off before the lookup. The code fil has three
    // letters, so comparing two would read it as fi.
    const std::pair<const char*, int32_t> cases[] = {{"af", 0},     {"de_AT.UTF-8", 15}, {"C.UTF-8", 10},
                                                     {"", 14},      {"nb_NO", 26},       {"sr@latin", 31},
                                                     {"vi_VN", 39}, {"fil_PH", 40}};
    for (const auto& [locale, language] : cases) {
        const ScopedEnvironment messages("LC_MESSAGES", locale);
        EXPECT_EQ(static_cast<int32_t>(GetSystemLanguage()), language) << locale;
    }
}

TEST(SystemInfo, CountsTheResidentMemoryThatThisProcessTouches)
{
    constexpr size_t kTouched = 64 << 20;
    const int64_t before = GetResidentMemoryBytes();
    // Writing a 1 to every byte makes the pages resident; reserving them would not.
    std::vector<char> touched(kTouched, 1);
    asm volatile("" : : "r"(touched.data()) : "memory"); // keeps the pages written
    // Half of the 64 MiB leaves room for pages given back between the two readings.
    EXPECT_GE(GetResidentMemoryBytes(), before + int64_t{kTouched} / 2);
    EXPECT_GT(before, 0);
}

TEST(Environment, FallsBackToTheHomeFolder)
{
    const ScopedEnvironment home("HOME", "/home/ann");
    for (const auto& [chosen, folder] : {std::pair{"/settings", "/settings"}, {"relative", "/home/ann/.config"}}) {
        const ScopedEnvironment config("XDG_CONFIG_HOME", chosen);
        EXPECT_EQ(GetUserConfigFolder(), folder);
    }
}

TEST(Environment, FindsTheExecutable)
{
    EXPECT_TRUE(IsFileCreated(GetApplicationFolder() + "/SystemTests"));
}

TEST(Environment, TakesTheBuiltFilesThatACopyOfTheBuildHolds)
{
    // This program's own build stands in for a copy of one made elsewhere.
    const std::string copy = GetParentPath(GetApplicationFolder());
    const std::string elsewhere = "/no/such/build";
    // A file under the foreign root is taken from the copy if the copy holds it; otherwise the
    // path stays as it was. The "-other" folder shares the root's text but is no part of it, so
    // the match has to end at a separator.
    const std::vector<std::pair<std::string, std::string>> cases{
        {elsewhere + "/bin/SystemTests", copy + "/bin/SystemTests"},
        {elsewhere + "/bin/NoSuchProgram", elsewhere + "/bin/NoSuchProgram"},
        {elsewhere + "-other/bin/SystemTests", elsewhere + "-other/bin/SystemTests"},
        {copy + "/bin/SystemTests", copy + "/bin/SystemTests"},
    };
    for (const auto& [built, found] : cases)
        EXPECT_EQ(FindBuiltFile(built, elsewhere), found) << built;
    EXPECT_EQ(FindBuiltFile(copy + "/bin/SystemTests", copy), copy + "/bin/SystemTests");
}

TEST(SharedLibrary, FindsFunctionsOrSaysWhyNot)
{
    const SharedLibrary math("libm.so.6");
    ASSERT_TRUE(math.IsLoaded());
    EXPECT_EQ(math.FindFunction<double(double)>("floor")(2.5), 2);
    EXPECT_EQ(math.FindSymbol("NoSuchFunction"), nullptr);

    const SharedLibrary missing("libNoSuchLibrary.so");
    EXPECT_THAT(missing.GetError(), testing::HasSubstr("libNoSuchLibrary.so"));
    // The process itself has malloc, and glibc's dlsym searches the whole program when given a
    // null handle, so a library that failed to load must answer without asking it.
    EXPECT_EQ(missing.FindSymbol("malloc"), nullptr);
}

TEST(RequiredLibrary, LoadsAtTheFirstCallAndEndsThePlayerWithoutIt)
{
    RequiredLibrary math("libm.so.6");
    EXPECT_FALSE(math.IsLoaded());
    EXPECT_EQ(math.FindFunction<double(double)>("floor")(2.5), 2);
    EXPECT_TRUE(math.IsLoaded());

    // EXPECT_EXIT runs the statement in a child process, so the exit leaves this test running.
    EXPECT_EXIT(math.FindFunction<void()>("NoSuchFunction"), testing::ExitedWithCode(127),
                "libm.so.6 has no symbol NoSuchFunction");
    EXPECT_EXIT(RequiredLibrary("libNoSuchLibrary.so").FindFunction<void()>("malloc"), testing::ExitedWithCode(127),
                "libNoSuchLibrary.so could not be loaded");
}

} // namespace
} // namespace Vorna
