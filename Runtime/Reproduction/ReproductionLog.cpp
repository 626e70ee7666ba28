#include "Runtime/Reproduction/ReproductionLog.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

namespace Vorna {
namespace {

constexpr int32_t kStreamPrecision = 15;

struct ReproductionState {
    ReproductionMode mode = ReproductionMode::Off;
    int32_t version = kReproductionVersion;
    std::string outputFolder;
    std::unique_ptr<std::ofstream> record;
    std::unique_ptr<std::ifstream> playback;
    std::FILE* playerLog = nullptr;
    bool screenshotsDisabled = false;
    bool normalPlaybackSpeed = false;
    bool referenceDevice = false;
    std::optional<DownloadRemapRecord> remapRecord;
};

ReproductionState gState;
ReproductionHost gHost;

std::vector<std::string> ReadInstructionLines(const std::string& path, bool& isRead)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    isRead = file.is_open();
    // Split at line feeds alone: a carriage return stays part of its line.
    for (std::string line; std::getline(file, line, '\n');)
        lines.push_back(line);
    return lines;
}

void ApplySwitch(const std::string& line)
{
    if (line == "-reproduceInput")
        gState.mode = ReproductionMode::Playback;
    else if (line == "-recordInput")
        gState.mode = ReproductionMode::Record;
    else if (line == "-recordInputAndRemapWWW")
        gState.mode = ReproductionMode::RecordAndRemapDownloads;
    else if (line == "-disableScreenshots")
        gState.screenshotsDisabled = true;
    else if (line == "-normalPlaybackSpeed")
        gState.normalPlaybackSpeed = true;
    else if (line == "-force-d3d9-ref")
        gState.referenceDevice = true;
}

template <class Stream> void SetNumberFormat(Stream& stream)
{
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(kStreamPrecision);
}

void OpenRecord(const std::string& logPath)
{
    gState.record = std::make_unique<std::ofstream>(logPath, std::ios::binary | std::ios::trunc);
    SetNumberFormat(*gState.record);
    if (gState.mode == ReproductionMode::RecordAndRemapDownloads)
        gState.remapRecord.emplace();
    gState.version = kReproductionVersion;
    // The first frame's block follows the number at once.
    *gState.record << "Version " << kReproductionVersion;
}

void OpenPlayback(const std::string& logPath, const std::string& remapPath)
{
    gState.playback = std::make_unique<std::ifstream>(logPath, std::ios::binary);
    gState.playback->imbue(std::locale::classic());
    if (std::ifstream remap(remapPath, std::ios::binary); remap.is_open())
        gState.remapRecord = ReadDownloadRemapLog(remap);
    std::istream& in = *gState.playback;
    gState.version = 1;
    if (in.peek() == 'V') {
        std::string word;
        in >> word;
        gState.version = static_cast<int32_t>(ReadReproductionInt(in));
    }
}

template <class Integer> Integer RoundSaturated(double product)
{
    if (std::isnan(product))
        return 0;
    const double rounded = std::round(product); // Halves away from zero.
    if (rounded >= static_cast<double>(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(rounded);
}

/// The characters left behind the read position, or a huge number when the stream cannot tell.
size_t GetRemainingLength(std::istream& in)
{
    if (in.fail())
        return 0;
    const std::streampos position = in.tellg();
    if (position == std::streampos(-1))
        return 0;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(position);
    return end > position ? static_cast<size_t>(end - position) : 0;
}

/// The text behind the key on the next line. Some failures name the word found in the key's place.
std::string ReadLineValue(std::istream& in, std::string_view key, std::string_view failure, bool isWordShown = true)
{
    std::string line;
    std::getline(in, line, '\n');
    if (!line.starts_with(key)) {
        std::istringstream words(line);
        std::string word;
        if (isWordShown)
            words >> word;
        ReproductionFatalError(std::string(failure) + word);
    }
    std::string value = line.substr(key.size());
    if (value.starts_with(' '))
        value.erase(0, 1);
    return value;
}

int32_t ReadLineNumber(std::istream& in, std::string_view key, std::string_view failure)
{
    const std::string text = ReadLineValue(in, key, failure, false);
    std::istringstream number(text);
    number.imbue(std::locale::classic());
    int64_t value = 0;
    if (!(number >> value))
        ReproductionFatalError(std::string(failure));
    return RoundSaturated<int32_t>(static_cast<double>(value));
}

} // namespace

void SetReproductionHost(const ReproductionHost& host)
{
    gHost = host;
}

ReproductionMode GetReproductionMode()
{
    return gState.mode;
}

int32_t GetReproductionVersion()
{
    return gState.version;
}

bool IsRecordingReproduction()
{
    return gState.record != nullptr;
}

bool IsPlayingReproduction()
{
    return gState.playback != nullptr;
}

bool IsReproductionActive()
{
    return IsRecordingReproduction() || IsPlayingReproduction();
}

bool IsNormalPlaybackSpeed()
{
    return gState.normalPlaybackSpeed;
}

bool AreReproductionScreenshotsDisabled()
{
    return gState.screenshotsDisabled;
}

bool IsReproductionReferenceDevice()
{
    return gState.referenceDevice;
}

const std::string& GetReproductionOutputFolder()
{
    return gState.outputFolder;
}

std::ostream* GetReproductionOutStream()
{
    return gState.record.get();
}

std::istream* GetReproductionInStream()
{
    return gState.playback.get();
}

std::FILE* GetReproductionPlayerLog()
{
    return gState.playerLog;
}

void InitReproductionLog()
{
    if (gState.mode != ReproductionMode::Off || gState.playerLog)
        return;
    // A folder relative to wherever the player starts could hold anyone's instructions.
    const char* const temporaryFolder = std::getenv("TEMP");
    if (!temporaryFolder || !*temporaryFolder)
        return;
    bool isRead = false;
    const std::vector<std::string> lines =
        ReadInstructionLines(JoinPath(temporaryFolder, kReproductionInstructionsName), isRead);
    if (!isRead)
        return;

    gState.outputFolder = lines.empty() ? std::string() : lines.front();
    gState.playerLog = std::fopen(JoinPath(gState.outputFolder, "Player.log").c_str(), "w");
    SetLogCopyFile(gState.playerLog);
    for (const std::string& line : lines)
        ApplySwitch(line);

    const std::string logPath = JoinPath(gState.outputFolder, "Reproduction.log");
    if (gState.mode == ReproductionMode::Record || gState.mode == ReproductionMode::RecordAndRemapDownloads) {
        CreateDirectoryRecursive(JoinPath(gState.outputFolder, "Images"));
        OpenRecord(logPath);
    } else if (gState.mode == ReproductionMode::Playback) {
        CreateDirectoryRecursive(JoinPath(gState.outputFolder, "Images"));
        OpenPlayback(logPath, JoinPath(gState.outputFolder, "WWWRemap.log"));
    }
}

void CloseReproductionLog()
{
    SetLogCopyFile(nullptr);
    if (gState.playerLog)
        std::fclose(gState.playerLog);
    gState = ReproductionState();
}

void FlushReproductionLog()
{
    if (gState.mode == ReproductionMode::RecordAndRemapDownloads && gState.remapRecord) {
        std::ofstream remap(JoinPath(gState.outputFolder, "WWWRemap.log"), std::ios::binary | std::ios::trunc);
        WriteDownloadRemapLog(remap, *gState.remapRecord);
    }
    if (gState.record)
        gState.record->flush();
}

const DownloadRemapRecord* GetDownloadRemapRecord()
{
    return gState.remapRecord ? &*gState.remapRecord : nullptr;
}

void SetReproductionScreenSize(int32_t width, int32_t height)
{
    if (gState.mode == ReproductionMode::RecordAndRemapDownloads && gState.remapRecord) {
        gState.remapRecord->width = width;
        gState.remapRecord->height = height;
    }
}

void WriteDownloadRemapLog(std::ostream& out, const DownloadRemapRecord& record)
{
    out << "absoluteUrl= " << record.absoluteUrl << '\n';
    out << "srcValue= " << record.srcValue << '\n';
    out << "width= " << record.width << '\n';
    out << "height= " << record.height << '\n';
    for (const auto& [url, remap] : record.remaps)
        out << "WWW= " << url << '\n' << "Remap= " << remap << '\n';
}

DownloadRemapRecord ReadDownloadRemapLog(std::istream& in)
{
    DownloadRemapRecord record;
    record.absoluteUrl = ReadLineValue(in, "absoluteUrl=", "Failed parsing absolute url");
    record.srcValue = ReadLineValue(in, "srcValue=", "Failed parsing src value");
    record.width = ReadLineNumber(in, "width=", "Failed parsing  width");
    record.height = ReadLineNumber(in, "height=", "Failed parsing  height");
    while (in >> std::ws, in.peek() != std::char_traits<char>::eof()) {
        std::string url = ReadLineValue(in, "WWW=", "Failed parsing WWW GOT:");
        std::string remap = ReadLineValue(in, "Remap=", "Failed parsing Remap", false);
        record.remaps.emplace_back(std::move(url), std::move(remap));
    }
    return record;
}

void ReproductionFatalError(std::string_view message)
{
    const int32_t frame = gHost.getFrameCount ? gHost.getFrameCount() : 0;
    LogError(std::string(message) + "\nFrame: " + std::to_string(frame));
    if (gHost.waitForPendingScreenshot)
        gHost.waitForPendingScreenshot();
    ExitReproduction(1);
}

void ExitReproduction(int code)
{
    if (gHost.exitProcess)
        gHost.exitProcess(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void EndReproductionPlayback()
{
    gState.playback.reset();
    if (gHost.endPlayback)
        gHost.endPlayback();
    ExitReproduction(0);
}

int32_t QuantizeReproductionValue(float value)
{
    const float product = value * 1000.0f;
    return RoundSaturated<int32_t>(product);
}

int64_t QuantizeReproductionRealtime(double value)
{
    const float product = static_cast<float>(value) * 1000000.0f;
    return RoundSaturated<int64_t>(product);
}

void WriteReproductionFloat(std::ostream& out, float& value)
{
    const int32_t stored = QuantizeReproductionValue(value);
    out << stored << ' ';
    value = static_cast<float>(stored) / 1000.0f;
}

void WriteReproductionDouble(std::ostream& out, double& value)
{
    const int32_t stored = QuantizeReproductionValue(static_cast<float>(value));
    out << stored << ' ';
    value = stored / 1000.0;
}

void WriteReproductionRealtime(std::ostream& out, double& value)
{
    const int64_t stored = QuantizeReproductionRealtime(value);
    out << stored << ' ';
    value = static_cast<double>(stored) / 1000000.0;
}

void WriteReproductionInt(std::ostream& out, int64_t value)
{
    out << value << ' ';
}

void WriteReproductionString(std::ostream& out, std::string_view text)
{
    out << text.size();
    for (const char character : text)
        out << ' ' << static_cast<int32_t>(static_cast<signed char>(character));
    out << '\n';
}

int64_t ReadReproductionInt(std::istream& in)
{
    int64_t value = 0;
    if (!(in >> value))
        ReproductionFatalError("Failed to read: number");
    return value;
}

float ReadReproductionFloat(std::istream& in)
{
    return static_cast<float>(RoundSaturated<int32_t>(static_cast<double>(ReadReproductionInt(in)))) / 1000.0f;
}

double ReadReproductionDouble(std::istream& in)
{
    return RoundSaturated<int32_t>(static_cast<double>(ReadReproductionInt(in))) / 1000.0;
}

double ReadReproductionRealtime(std::istream& in)
{
    return static_cast<double>(ReadReproductionInt(in)) / 1000000.0;
}

size_t ReadReproductionCount(std::istream& in, size_t itemLength)
{
    const int64_t count = ReadReproductionInt(in);
    if (count < 0 || static_cast<uint64_t>(count) > GetRemainingLength(in) / std::max<size_t>(itemLength, 1))
        ReproductionFatalError("Failed to read: count " + std::to_string(count));
    return static_cast<size_t>(count);
}

std::string ReadReproductionString(std::istream& in)
{
    const size_t length = ReadReproductionCount(in);
    std::string text(length, '\0');
    for (char& character : text)
        character = static_cast<char>(ReadReproductionInt(in));
    return text;
}

bool ReadReproductionTag(std::istream& in, std::string_view tag)
{
    const std::streampos position = in.fail() ? std::streampos(-1) : in.tellg();
    std::string word;
    in >> word;
    if (word == tag)
        return true;
    if (position != std::streampos(-1)) {
        in.clear();
        in.seekg(position);
    }
    return false;
}

void ExpectReproductionTag(std::istream& in, std::string_view tag)
{
    if (!ReadReproductionTag(in, tag))
        ReproductionFatalError("Failed to read: " + std::string(tag));
}

} // namespace Vorna
