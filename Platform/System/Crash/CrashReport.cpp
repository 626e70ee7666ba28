/*
 * Fills the crash folder: copies of the configured files, then the index, the error log and the
 * minidump. The constructor works out paths, names and the UTC offset in advance, so that `Write`
 * only has to use them inside the signal handler. `WriteFiles` adds to the index as it goes, and
 * its result decides whether `Write` keeps the folder or tries to take it away again.
 */
#include "Platform/System/Crash/CrashReport.h"

#include "Platform/System/Crash/Minidump.h"
#include "Platform/System/Environment.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Paths.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr const char* kIndexName = "report.ini";
constexpr const char* kErrorLogName = "error.log";
constexpr const char* kDumpName = "crash.dmp";

int64_t GetUtcOffset()
{
    // `localtime_r` may take a lock and read time zone data, so this runs at start-up. A later
    // change to or from summer time does not reach the report.
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

/// "report.ini". Each line is stored at once, in case the report gets no further.
class ReportIndex {
public:
    explicit ReportIndex(const FileDescriptor& folder) : m_File(folder, kIndexName, ReportFile::Encoding::Utf16)
    {
        m_File << "\uFEFF[VornaCrashHandler]\r\n";
    }

    void Add(std::string_view key, std::string_view value) { (m_File << key << "=" << value << "\r\n").Flush(); }

    void AddFile(std::string_view folder, std::string_view name, std::string_view description)
    {
        m_File << "File" << Decimal{++m_FileCount, 2} << "=" << folder << name << "|" << description << "\r\n";
        m_File.Flush();
    }

private:
    ReportFile m_File;
    uint32_t m_FileCount = 0;
};

void CopyIntoFolder(const std::string& path, const FileDescriptor& folder)
{
    const FileDescriptor source(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    // This also fails when the file could not be opened, so a missing file is left out.
    if (fstat(source.Get(), &status) != 0)
        return;

    // Without a slash, `npos` + 1 wraps to 0 and the whole path is the name.
    ReportFile copy(folder, path.c_str() + (path.rfind('/') + 1));
    std::byte block[1024];
    // Other threads may still be adding to it.
    for (off_t left = status.st_size; left > 0 && copy;) {
        // A file of 2500 bytes takes three reads: 1024, 1024 and 452. If it has grown meanwhile,
        // the third may bring 1024, which makes `left` negative and still ends the loop.
        const ssize_t size = read(source.Get(), block, sizeof block);
        if (size <= 0)
            return;
        copy.WriteBytes(std::span(block, size));
        left -= size;
    }
}

/// Done before the crash, when converting may still allocate.
CrashHandlerSettings WithSystemPaths(CrashHandlerSettings settings)
{
    settings.folder = ToSystemPath(settings.folder);
    for (CrashReportFile& file : settings.files)
        file.path = ToSystemPath(file.path);
    return settings;
}

} // namespace

// Each member is built from those declared before it, so their order in the class matters.
CrashReport::CrashReport(CrashHandlerSettings settings)
    : m_Settings(WithSystemPaths(std::move(settings))),
      m_Facts{m_Settings.appName, m_Settings.version, GetApplicationPath(),
              GetEnvironmentValue("USER").value_or(GetEnvironmentValue("LOGNAME").value_or("")), GetUtcOffset()},
      m_FolderName(std::string("Crash_").append(ShortText(m_Facts.ToLocalTime(time(nullptr))).View())),
      m_FolderPath(JoinPath(m_Settings.folder, m_FolderName) + '/')
{
}

bool CrashReport::Write(const Fault& fault) const
{
    // The result is not checked: if there is no folder to open, "error.log" cannot be created in
    // it either, and `WriteFiles` returns false.
    mkdir(m_FolderPath.c_str(), 0777);
    const FileDescriptor folder(open(m_FolderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const CrashReportFile& file : m_Settings.files)
        CopyIntoFolder(file.path, folder);

    if (WriteFiles(folder, fault))
        return true;
    unlinkat(folder.Get(), kIndexName, 0);
    // Removes only an empty folder, so copies that were made keep it in place.
    rmdir(m_FolderPath.c_str());
    return false;
}

bool CrashReport::WriteFiles(const FileDescriptor& folder, const Fault& fault) const
{
    ReportIndex index(folder);
    index.Add("AppName", m_Settings.appName);
    index.Add("Info", m_Settings.version);
    index.Add("FilesPath", m_FolderPath);

    if (ReportFile errorLog(folder, kErrorLogName); errorLog) {
        const LocalTime now = m_Facts.ToLocalTime(time(nullptr));
        // Listed before it is written, so that an index cut short by a second fault still names
        // the log.
        index.AddFile(m_FolderPath, kErrorLogName, "Error log");
        index.Add("Time", ShortText(now).View());
        WriteErrorLog(errorLog, fault, m_Facts, now);
    } else {
        return false;
    }

    // The dump is listed only once it is complete; a partial one is deleted, and the report still
    // counts as written.
    if (WriteMinidump(folder, kDumpName, fault))
        index.AddFile(m_FolderPath, kDumpName, "Error dump");
    else
        unlinkat(folder.Get(), kDumpName, 0);

    for (const CrashReportFile& file : m_Settings.files)
        index.AddFile({}, file.path, file.description);
    return true;
}

} // namespace Vorna
