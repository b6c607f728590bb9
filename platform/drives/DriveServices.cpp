/*
 * Routes the Windows-shaped drive calls to one process-wide provider and turns its answers into
 * buffers and out-parameters. The free functions reach the provider through CurrentDriveServices,
 * so UseDriveServices has to come first. The base class's public calls check the root path, ask
 * the matching protected question, which a provider overrides, and write the outputs only once an
 * answer is there. ReportRound and ReportScope tell the provider when a group of questions begins
 * and ends.
 */
#include "DriveServices.h"

#include "DebugLog.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

namespace drives {

namespace {

std::unique_ptr<DriveServices>& Provider()
{
    // A local static is made at first use, so a provider can be chosen during another file's
    // static initialisation too.
    static std::unique_ptr<DriveServices> provider;
    return provider;
}

// A provider's answer to one question about a drive; none for a path that names no drive letter,
// which is never passed on.
template <class Answer>
std::optional<Answer> AnswerOf(DriveServices& services,
                               std::optional<Answer> (DriveServices::*question)(std::string_view),
                               std::string_view rootPathName)
{
    if (DriveIndexOfRootPath(rootPathName) < 0)
        return std::nullopt;
    // A pointer to a virtual member still dispatches on the object, so this reaches the provider's
    // override although the callers name DriveServices::Volume and its siblings.
    return (services.*question)(rootPathName);
}

// The provider's class, as a person reads it: "drives::LinuxDriveServices".
std::string ProviderName(const DriveServices& provider)
{
    // Through a reference to a polymorphic class, typeid gives the class of the object itself, not
    // DriveServices.
    const char* mangled = typeid(provider).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. When it
    // fails, the mangled name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

} // namespace

std::unique_ptr<DriveServices> UseDriveServices(std::unique_ptr<DriveServices> provider)
{
    // Logged before the exchange, because the move below leaves provider null.
    DebugLog([&] { return "provider chosen: " + (provider ? ProviderName(*provider) : std::string("none")); });
    // The caller becomes the owner of the old provider; ignoring the result destroys it at once,
    // along with whatever still refers to it. Passing null leaves none chosen, and the next
    // service call throws.
    return std::exchange(Provider(), std::move(provider));
}

DriveServices& CurrentDriveServices()
{
    auto& provider = Provider();
    if (!provider)
        throw std::logic_error("no drive services chosen");
    return *provider;
}

std::uint32_t GetLogicalDrives()
{
    return CurrentDriveServices().GetLogicalDrives();
}

bool GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                           std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                           std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer)
{
    return CurrentDriveServices().GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeSerialNumber,
                                                        maximumComponentLength, fileSystemFlags, fileSystemNameBuffer);
}

std::uint32_t GetDriveTypeA(std::string_view rootPathName)
{
    return CurrentDriveServices().GetDriveTypeA(rootPathName);
}

bool GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster, std::uint32_t& bytesPerSector,
                       std::uint32_t& numberOfFreeClusters, std::uint32_t& totalNumberOfClusters)
{
    return CurrentDriveServices().GetDiskFreeSpaceA(rootPathName, sectorsPerCluster, bytesPerSector,
                                                    numberOfFreeClusters, totalNumberOfClusters);
}

bool GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                         std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes)
{
    return CurrentDriveServices().GetDiskFreeSpaceExA(rootPathName, freeBytesAvailableToCaller, totalNumberOfBytes,
                                                      totalNumberOfFreeBytes);
}

std::string GetDriveMountPoint(std::string_view rootPathName)
{
    return CurrentDriveServices().GetDriveMountPoint(rootPathName);
}

bool RescanDrives()
{
    return CurrentDriveServices().Rescan();
}

std::uint32_t DriveServices::GetLogicalDrives()
{
    return LogicalDrives();
}

bool DriveServices::GetVolumeInformationA(std::string_view rootPathName, std::span<char> volumeNameBuffer,
                                          std::uint32_t& volumeSerialNumber, std::uint32_t& maximumComponentLength,
                                          std::uint32_t& fileSystemFlags, std::span<char> fileSystemNameBuffer)
{
    const std::optional<DriveVolume> volume = AnswerOf(*this, &DriveServices::Volume, rootPathName);
    if (!volume)
        return false;
    CopyToBuffer(volume->Label, volumeNameBuffer);
    volumeSerialNumber = volume->Serial;
    maximumComponentLength = volume->MaxComponentLength;
    fileSystemFlags = volume->Flags;
    CopyToBuffer(volume->FileSystem, fileSystemNameBuffer);
    return true;
}

std::uint32_t DriveServices::GetDriveTypeA(std::string_view rootPathName)
{
    // The type has no empty answer that AnswerOf could carry, so a path without a drive letter
    // gets its own code here.
    if (DriveIndexOfRootPath(rootPathName) < 0)
        return DRIVE_NO_ROOT_DIR;
    return DriveType(rootPathName);
}

bool DriveServices::GetDiskFreeSpaceA(std::string_view rootPathName, std::uint32_t& sectorsPerCluster,
                                      std::uint32_t& bytesPerSector, std::uint32_t& numberOfFreeClusters,
                                      std::uint32_t& totalNumberOfClusters)
{
    const std::optional<DriveGeometry> geometry = AnswerOf(*this, &DriveServices::Geometry, rootPathName);
    if (!geometry)
        return false;
    sectorsPerCluster = geometry->SectorsPerCluster;
    bytesPerSector = geometry->BytesPerSector;
    numberOfFreeClusters = geometry->FreeClusters;
    totalNumberOfClusters = geometry->TotalClusters;
    return true;
}

bool DriveServices::GetDiskFreeSpaceExA(std::string_view rootPathName, std::uint64_t& freeBytesAvailableToCaller,
                                        std::uint64_t& totalNumberOfBytes, std::uint64_t& totalNumberOfFreeBytes)
{
    const std::optional<DriveSpace> space = AnswerOf(*this, &DriveServices::Space, rootPathName);
    if (!space)
        return false;
    freeBytesAvailableToCaller = space->FreeBytesAvailable;
    totalNumberOfBytes = space->TotalBytes;
    totalNumberOfFreeBytes = space->TotalFreeBytes;
    return true;
}

// The default answers agree with each other: no letters, no root directory, nothing readable. A
// provider overrides just the questions it can answer.
std::uint32_t DriveServices::LogicalDrives()
{
    return 0;
}

std::uint32_t DriveServices::DriveType(std::string_view)
{
    return DRIVE_NO_ROOT_DIR;
}

std::optional<DriveVolume> DriveServices::Volume(std::string_view)
{
    return std::nullopt;
}

std::optional<DriveGeometry> DriveServices::Geometry(std::string_view)
{
    return std::nullopt;
}

std::optional<DriveSpace> DriveServices::Space(std::string_view)
{
    return std::nullopt;
}

bool DriveServices::Rescan()
{
    return false;
}

std::vector<std::string> GetFileSystemsLeftOut()
{
    return CurrentDriveServices().GetFileSystemsLeftOut();
}

void DriveServices::BeginRound() {}

void DriveServices::EndRound() {}

// Binds to the provider in force now, so the end reaches the same object as the beginning even
// when another is chosen in between. That object has to stay alive until the round is over, so
// keep what UseDriveServices returns.
ReportRound::ReportRound() : services_(CurrentDriveServices())
{
    services_.BeginRound();
}

ReportRound::~ReportRound()
{
    services_.EndRound();
}

void DriveServices::BeginReport(std::string_view) {}

void DriveServices::EndReport() {}

ReportScope::ReportScope(std::string_view rootPathName) : ReportScope(CurrentDriveServices(), rootPathName) {}

ReportScope::ReportScope(DriveServices& services, std::string_view rootPathName) : services_(services)
{
    // The path is passed on unchecked, unlike those of the questions, so a provider's BeginReport
    // may receive one that names no drive. If it throws, the scope was never built and EndReport
    // is not called.
    services_.BeginReport(rootPathName);
}

ReportScope::~ReportScope()
{
    services_.EndReport();
}

std::vector<std::string> DriveServices::GetFileSystemsLeftOut()
{
    return {};
}

std::string DriveServices::GetDriveMountPoint(std::string_view rootPathName)
{
    const int index = DriveIndexOfRootPath(rootPathName);
    // Goes through the public GetLogicalDrives, so a wrapper that overrides it sees this call as
    // well. For "d:\" the index is 3 and bit 3 of the mask decides; if it is set, the answer is
    // "D:\", with the letter in upper case.
    if (index < 0 || !(GetLogicalDrives() & (1u << index)))
        return {};
    std::string root(rootPathName);
    root[0] = static_cast<char>('A' + index);
    return root;
}

std::vector<std::string> DriveNamesOf(std::uint32_t mask)
{
    std::vector<std::string> names;
    for (int letter = 0; letter < 26; ++letter) {
        // A mask of 12 has bits 2 and 3 set and gives "C:" and "D:".
        if ((mask >> letter) & 1u)
            names.push_back({static_cast<char>('A' + letter), ':'});
    }
    return names;
}

void CopyToBuffer(std::string_view text, std::span<char> buffer)
{
    // Has to come before the subtraction below, which would wrap round to a huge length for a size
    // of zero.
    if (buffer.empty())
        return;
    // One byte is kept back for the NUL: a buffer of 4 takes at most 3 bytes of text, and a text
    // of exactly 4 bytes is already cut.
    const std::size_t length = utf8::CutLength(text, buffer.size() - 1);
    std::copy_n(text.data(), length, buffer.data());
    buffer[length] = '\0';
}

int DriveIndexOfRootPath(std::string_view rootPathName)
{
    // Only the exact three-character form passes: "c:\" gives 2, while "C:", "C:\x" and an empty
    // path give -1.
    if (rootPathName.size() != 3 || rootPathName[1] != ':' || rootPathName[2] != '\\')
        return -1;
    char letter = rootPathName[0];
    // Plain range checks instead of toupper keep the result independent of the locale.
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return -1;
    return letter - 'A';
}

} // namespace drives
