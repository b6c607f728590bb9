// The mount table is outside input: any user may mount things with odd names (spaces, newlines,
// backslashes, invalid UTF-8) and FUSE file systems choose their own types and sources. Whatever
// it holds, the parse and the rules must answer, and the letters they give must make sense.
#include "platform/drives/DriveServices.h"
#include "platform/drives/linux/MountRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

// A name as the kernel writes it into mountinfo; the source and the type have "#" escaped too.
enum class Field { Path, SourceOrType };

std::string Escaped(std::string_view name, Field field = Field::Path)
{
    std::string text;
    for (char c : name) {
        if (c == '#' && field == Field::SourceOrType)
            text += "\\043";
        else if (c == ' ')
            text += "\\040";
        else if (c == '\t')
            text += "\\011";
        else if (c == '\n')
            text += "\\012";
        else if (c == '\\')
            text += "\\134";
        else
            text += c;
    }
    return text;
}

// Every mount read from the text, written back as the kernel would write it, reads back the same:
// no escape is decoded twice or lost, and no field runs into the next.
void ReadsBackTheSame(const drives::MountEntry& mount)
{
    const std::string line = std::to_string(mount.Id) + " " + std::to_string(mount.ParentId) + " " +
                             std::to_string(mount.Major) + ":" + std::to_string(mount.Minor) + " " +
                             Escaped(mount.Root) + " " + Escaped(mount.Target) + " rw shared:1 - " +
                             Escaped(mount.FileSystemType, Field::SourceOrType) + " " +
                             Escaped(mount.Source, Field::SourceOrType) + " " + Escaped(mount.SuperOptions);
    const auto again = drives::ParseMountInfo(line);
    if (again.size() != 1)
        std::abort();
    const drives::MountEntry& read = again[0];
    if (read.Id != mount.Id || read.ParentId != mount.ParentId || read.Major != mount.Major ||
        read.Minor != mount.Minor || read.Root != mount.Root || read.Target != mount.Target ||
        read.FileSystemType != mount.FileSystemType || read.Source != mount.Source ||
        read.SuperOptions != mount.SuperOptions || read.Pseudo != mount.Pseudo || read.Network != mount.Network)
        std::abort();
    if (mount.Id <= 0 || (mount.Pseudo && mount.Network) || mount.Target.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<drives::MountEntry> mounts = drives::ParseMountInfo(text);
    for (const drives::MountEntry& mount : mounts)
        ReadsBackTheSame(mount);

    // Which file systems count as empty comes from the input too, so both roads are taken.
    const auto isEmpty = [&](const drives::MountEntry& mount) { return (mount.Id + mount.Minor) % 5 == 0; };
    for (const auto& selected : {drives::SelectDrives(mounts), drives::SelectDrives(mounts, isEmpty)}) {
        if (selected.size() > 24)
            std::abort();
        std::set<char> letters;
        for (const drives::LinuxDrive& drive : selected) {
            if (drive.Letter < 'C' || drive.Letter > 'Z' || !letters.insert(drive.Letter).second)
                std::abort();
            if (drive.Letter == 'C' && drive.Mount.Target != "/")
                std::abort();
            if (!drives::IsDriveMount(drive.Mount))
                std::abort();
            const drives::DeviceFacts device{.BlockDevice = (drive.Mount.Minor & 1) != 0,
                                             .Removable = (drive.Mount.Minor & 2) != 0,
                                             .Usb = (drive.Mount.Minor & 4) != 0,
                                             .DeviceName = drive.Mount.Source,
                                             .DiskName = drive.Mount.Root};
            if (drives::DriveTypeFor(drive.Mount, device) > drives::DRIVE_RAMDISK)
                std::abort();
            // A FUSE daemon is remote by its subtype alone, whatever its source reads like.
            if (drives::IsFuseType(drive.Mount.FileSystemType) && drives::IsRemoteMount(drive.Mount) &&
                drives::FuseSubtype(drive.Mount).empty())
                std::abort();
            (void)drives::FileSystemNameFor(drive.Mount.FileSystemType, drive.Mount.Major);
            (void)drives::MaxComponentLengthFor(drive.Mount.FileSystemType, drive.Mount.Minor);
        }
    }
    return 0;
}
