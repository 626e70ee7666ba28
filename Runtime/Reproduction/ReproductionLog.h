#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The reproduction log: a run's outside state (frame times, real-time queries, input, GUI events) written frame by
// frame into a text file, and played back from it so that the same run happens again. An instructions file in the
// temporary folder switches it on at start-up. Every subsystem that reads outside state writes and reads its
// own block through the routines below. Main thread only, but for the player log, which any thread's messages reach.

namespace Vorna {

enum class ReproductionMode : int32_t { Off = -1, Record = 1, Playback = 2, RecordAndRemapDownloads = 3 };

inline constexpr int32_t kReproductionVersion = 5;
inline constexpr const char* kReproductionInstructionsName = "VornaGlobalPlaybackInstructions.log";

/// What the log needs of the player, which sits above it.
struct ReproductionHost {
    int32_t (*getFrameCount)() = nullptr;
    void (*waitForPendingScreenshot)() = nullptr;
    /// Cleans the player up after the last frame was played back. The process ends right after.
    void (*endPlayback)() = nullptr;
    /// Ends the process; returns never. A host that replaces it must not return either (it may throw).
    void (*exitProcess)(int code) = nullptr;
};
void SetReproductionHost(const ReproductionHost& host);

ReproductionMode GetReproductionMode();
int32_t GetReproductionVersion();
bool IsRecordingReproduction();
bool IsPlayingReproduction();
/// A record or playback stream is open.
bool IsReproductionActive();
bool IsNormalPlaybackSpeed();
bool AreReproductionScreenshotsDisabled();
bool IsReproductionReferenceDevice();
const std::string& GetReproductionOutputFolder();
/// Null unless recording.
std::ostream* GetReproductionOutStream();
/// Null unless playing back.
std::istream* GetReproductionInStream();
/// Null unless the instructions were read.
std::FILE* GetReproductionPlayerLog();

/// Reads the instructions once, from the folder named by TEMP; without TEMP reproduction stays off.
void InitReproductionLog();
/// Closes every file and turns reproduction off, so that it may be started again.
void CloseReproductionLog();
/// In mode 3, at shut-down, writes the download remap log; flushes the record.
void FlushReproductionLog();

/// The download remap record of mode 3, and of playback when its file exists.
struct DownloadRemapRecord {
    std::string absoluteUrl;
    std::string srcValue;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::pair<std::string, std::string>> remaps; ///< Download URL, remap name.
};
/// Null when there is none.
const DownloadRemapRecord* GetDownloadRemapRecord();
void SetReproductionScreenSize(int32_t width, int32_t height);
void WriteDownloadRemapLog(std::ostream& out, const DownloadRemapRecord& record);
/// Line by line, so that empty values read as empty. A malformed log is fatal.
DownloadRemapRecord ReadDownloadRemapLog(std::istream& in);

/// Logs the message with the frame count, waits for the screenshot writer and ends the process with code 1.
[[noreturn]] void ReproductionFatalError(std::string_view message);
/// Ends the process with `code`, nothing cleaned up.
[[noreturn]] void ExitReproduction(int code);
/// Cleans the player up and ends the process with code 0: the log has run out.
[[noreturn]] void EndReproductionPlayback();

// Values. A writer stores back the value that the reader will get, so that the recording run computes with it.
// Every value is followed by a blank. A reader that fails is fatal.
void WriteReproductionFloat(std::ostream& out, float& value);
void WriteReproductionDouble(std::ostream& out, double& value);
void WriteReproductionRealtime(std::ostream& out, double& value);
void WriteReproductionString(std::ostream& out, std::string_view text);
void WriteReproductionInt(std::ostream& out, int64_t value);
float ReadReproductionFloat(std::istream& in);
double ReadReproductionDouble(std::istream& in);
double ReadReproductionRealtime(std::istream& in);
std::string ReadReproductionString(std::istream& in);
int64_t ReadReproductionInt(std::istream& in);
/// A count of items of at least `itemLength` characters each, which the rest of the log must be able to hold.
size_t ReadReproductionCount(std::istream& in, size_t itemLength = 2);

/// The thousandths, or millionths for real time, that the log stores for a value.
int32_t QuantizeReproductionValue(float value);
int64_t QuantizeReproductionRealtime(double value);

/// Reads the next word; when it is not `tag`, puts it back and returns false.
bool ReadReproductionTag(std::istream& in, std::string_view tag);
/// The same, but a mismatch is fatal.
void ExpectReproductionTag(std::istream& in, std::string_view tag);

} // namespace Vorna
