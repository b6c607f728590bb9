#pragma once

#include "platform/drives/DriveAnswers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drives {

// The drive type codes that GetDriveTypeA answers.
enum DriveTypeCode : std::uint32_t {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// The five drive services the report asks, shaped after the Windows calls of the same names. A
// root path is a drive name followed by a backslash ("C:\"). Text buffers receive NUL-terminated
// text that always fits the span given; a service that fails leaves its outputs as the caller set
// them.
//
// A provider answers the protected questions below, each with one of the answer structs; this
// class writes those answers into the calls' buffers and out-parameters, so every provider has
// the same shape and the Windows-shaped calls are written once. The services stay virtual for
// whoever wraps a provider, to count or watch its calls.
class DriveServices {
public:
    virtual ~DriveServices() = default;

    // Bit i set when drive letter 'A' + i exists.
    virtual std::uint32_t GetLogicalDrives();

    // False when the volume cannot be read (no medium, gone, unreachable).
    virtual bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                       std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                                       std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer);

    virtual std::uint32_t GetDriveTypeA(std::string_view rootPathName);

    virtual bool GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                   std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                   std::uint32_t& totalNumberOfClusters);

    virtual bool GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                                     std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes);

    // Where the drive lives in the host's own namespace, so a user can tell which disk a letter
    // is: on Linux the mount point of its file system ("/home"); on Windows the root path itself
    // ("D:\"), or the folder the volume is mounted on where it has one. Exact, as the host or the
    // drive table has it, never cut however long; whoever shows it to a person makes it printable
    // (utf8::PrintableText), as for labels and file-system names. Empty when the root path
    // names no drive. Answered from what the provider already knows of the drive, without asking
    // the volume, so it cannot block on a drive that does not answer. The root path itself
    // unless a provider knows better.
    virtual std::string GetDriveMountPoint(std::string_view rootPathName);

    // Reads the host's drives again where the provider keeps a table of them; true when a letter
    // came, went or now stands for another file system. A provider whose every answer is the
    // host's own (kernel32) or a fixed table's has nothing to read again.
    virtual bool Rescan();

    // Where the file systems live that would have been drives but found no letter, as there were
    // more than letters; exact, like GetDriveMountPoint. None unless a provider has that many.
    virtual std::vector<std::string> GetFileSystemsLeftOut();

    // The reports of many drives asked in a row (the chart's, once per paint) form a round. A
    // provider may answer a round from one look at all its drives taken as it begins, where that
    // costs less than asking each drive on its own; the first report of a drive takes that look,
    // so a drive reported again in the round is asked anew. Rounds do not nest. Nothing changes
    // for a provider that does not care.
    virtual void BeginRound();
    virtual void EndRound();

    // The questions of one drive's report (its volume, type, geometry and space) are asked inside a
    // report of that drive. A provider may answer them all from one look at the drive, taken at the
    // first question that needs it, so no figure is older than the report it appears in; outside a
    // report a question is a report of its own. Reports do not nest; a round holds many.
    virtual void BeginReport(std::string_view rootPathName);
    virtual void EndReport();

protected:
    // The questions a provider answers. Only root paths that name a drive letter reach them; empty
    // when the drive cannot be read. A provider without drives answers none.
    virtual std::uint32_t LogicalDrives();
    virtual std::uint32_t DriveType(std::string_view rootPathName);
    virtual std::optional<DriveVolume> Volume(std::string_view rootPathName);
    virtual std::optional<DriveGeometry> Geometry(std::string_view rootPathName);
    virtual std::optional<DriveSpace> Space(std::string_view rootPathName);
};

// The provider that the free functions below reach. Programs choose it once at start-up; tests
// may choose again between cases. Returns the provider it replaces.
std::unique_ptr<DriveServices> UseDriveServices(std::unique_ptr<DriveServices> provider);

// The provider in force; throws std::logic_error when none has been chosen.
DriveServices& CurrentDriveServices();

std::uint32_t GetLogicalDrives();
bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                           std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                           std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer);
std::uint32_t GetDriveTypeA(std::string_view rootPathName);
bool GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster, std::uint32_t& bytesPerSector,
                       std::uint32_t& numberOfFreeClusters, std::uint32_t& totalNumberOfClusters);
bool GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                         std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes);
std::string GetDriveMountPoint(std::string_view rootPathName);
bool RescanDrives();
std::vector<std::string> GetFileSystemsLeftOut();

// A round of reports on the provider in force, for as long as it lives.
class ReportRound {
public:
    ReportRound();
    ~ReportRound();
    ReportRound(const ReportRound&) = delete;
    ReportRound& operator=(const ReportRound&) = delete;

private:
    DriveServices& services_;
};

// The report of one drive on a provider, the one in force unless named, for as long as it lives.
class ReportScope {
public:
    explicit ReportScope(std::string_view rootPathName);
    ReportScope(DriveServices& services, std::string_view rootPathName);
    ~ReportScope();
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    DriveServices& services_;
};

// Copies text into a NUL-terminated buffer, cutting it at a UTF-8 character boundary when it does
// not fit, so a long label never ends in half a character. An empty buffer receives nothing.
void CopyToBuffer(std::string_view text, std::span<char> buffer);

// The drive names of a logical-drive mask in letter order: bit 0 is "A:", bit 25 "Z:". Bits 26 to
// 31 name no letter and are not looked at.
std::vector<std::string> DriveNamesOf(std::uint32_t mask);

// The drive letter index (0 for A) of a root path such as "C:\", or -1 when it names no drive.
int DriveIndexOfRootPath(std::string_view rootPathName);

} // namespace drives
