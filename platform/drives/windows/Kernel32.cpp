/*
 * Puts each question about a drive to kernel32 and turns the answer into the portable structures.
 * Root paths go in as UTF-8 and are widened for the call, and names come back through the opposite
 * conversion. A call that the system fails becomes an empty optional. The object holds no state of
 * its own; the constructor's effect is on the whole process.
 */
#include "Kernel32.h"

#include "platform/windows/Utf16.h"

#include "platform/windows/WindowsApi.h"

#include <array>

namespace drives {

namespace {

// The most a volume name or file-system name can be, with its NUL.
constexpr DWORD NameBufferLength = MAX_PATH + 1;

// Callers take c_str() of the returned temporary inside the call's own expression, which keeps the
// string alive until the call returns.
std::wstring WidePath(std::string_view rootPathName)
{
    return windows::Utf16FromUtf8(rootPathName);
}

// The view made from a bare pointer ends at the first NUL, so the zero padding of the buffer is
// not converted; the text must therefore be terminated.
std::string TextBeforeNul(const wchar_t* text)
{
    return windows::Utf8FromUtf16(std::wstring_view(text));
}

} // namespace

Kernel32::Kernel32()
{
    // SetErrorMode replaces the whole mode and returns the old one, so the first call serves to
    // learn the flags and the second puts them back with ours added.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    SetErrorMode(previous | SEM_FAILCRITICALERRORS);
}

std::uint32_t Kernel32::LogicalDrives()
{
    return GetLogicalDrives();
}

std::uint32_t Kernel32::DriveType(std::string_view rootPathName)
{
    return GetDriveTypeW(WidePath(rootPathName).c_str());
}

std::optional<DriveVolume> Kernel32::Volume(std::string_view rootPathName)
{
    std::array<wchar_t, NameBufferLength> label{};
    std::array<wchar_t, NameBufferLength> fileSystem{};
    DWORD serial = 0;
    DWORD maxComponentLength = 0;
    DWORD flags = 0;
    if (!GetVolumeInformationW(WidePath(rootPathName).c_str(), label.data(), NameBufferLength, &serial,
                               &maxComponentLength, &flags, fileSystem.data(), NameBufferLength))
        return std::nullopt;
    // The system ends both names within their buffers; the last element stays NUL regardless.
    label.back() = L'\0';
    fileSystem.back() = L'\0';
    return DriveVolume{TextBeforeNul(label.data()), serial, maxComponentLength, flags,
                       TextBeforeNul(fileSystem.data())};
}

std::optional<DriveGeometry> Kernel32::Geometry(std::string_view rootPathName)
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceW(WidePath(rootPathName).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters))
        return std::nullopt;
    return DriveGeometry{sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
}

std::optional<DriveSpace> Kernel32::Space(std::string_view rootPathName)
{
    ULARGE_INTEGER freeBytesAvailable{};
    ULARGE_INTEGER totalBytes{};
    ULARGE_INTEGER totalFreeBytes{};
    if (!GetDiskFreeSpaceExW(WidePath(rootPathName).c_str(), &freeBytesAvailable, &totalBytes, &totalFreeBytes))
        return std::nullopt;
    return DriveSpace{freeBytesAvailable.QuadPart, totalBytes.QuadPart, totalFreeBytes.QuadPart};
}

} // namespace drives
