// Labels and UUIDs come from the file system and the udev database, written by whoever made the
// medium. Whatever the bytes, the label is exactly the bytes before the padding NULs; what of it
// reaches the windows is valid UTF-8 without any control character (C0, DEL, C1) or bidirectional
// or invisible format character; and it fits the 256-byte label buffer cut at a character
// boundary. A FAT label read in its code page comes out valid UTF-8, and one that was valid UTF-8
// comes out as it was. A boot sector of any bytes reads as a volume that holds together or not at
// all.
#include "Utf8.h"

#include "platform/drives/DriveServices.h"
#include "platform/drives/linux/MountRules.h"
#include "platform/text/Utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void CheckLabel(std::string_view bytes, const std::string& label)
{
    if (label != bytes.substr(0, bytes.find('\0')))
        std::abort();
    const std::string shown = utf8::PrintableText(label);
    if (!fuzz::IsValidUtf8(shown) || fuzz::HasControl(shown, false) || fuzz::HasHiddenFormat(shown))
        std::abort();

    std::array<char, 256> buffer;
    buffer.fill('\x7f');
    drives::CopyToBuffer(label, buffer);
    const char* end = static_cast<const char*>(std::memchr(buffer.data(), '\0', buffer.size()));
    if (!end)
        std::abort();
    const std::string_view copied(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // A valid label comes back whole when it fits, else as its longest whole-character prefix.
    if (fuzz::IsValidUtf8(label)) {
        if (!fuzz::IsValidUtf8(copied) || !std::string_view(label).starts_with(copied))
            std::abort();
        if (label.size() < buffer.size() && copied.size() != label.size())
            std::abort();
        if (label.size() >= buffer.size() && copied.size() + 4 < buffer.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CheckLabel(bytes, drives::LabelText(bytes));
    const std::string decoded = drives::DecodeUdevEscapes(bytes);
    CheckLabel(decoded, drives::LabelText(decoded));

    // The first byte picks the file system the UUID belongs to; the rest is the UUID as text.
    if (!bytes.empty()) {
        static constexpr std::string_view Types[] = {"ext4", "ntfs", "ntfs3", "vfat", "exfat", "btrfs", "xfs", ""};
        const std::string_view type = Types[static_cast<unsigned char>(bytes[0]) % std::size(Types)];
        (void)drives::SerialFromUuid(type, bytes.substr(1));
    }
    (void)drives::SerialFromUuidBytes(data, size);

    // The first byte picks the code page, one of those a FAT volume may name.
    if (!bytes.empty()) {
        static constexpr std::string_view CodePages[] = {"CP932", "CP850", "CP437", "CP1252", "CP99999"};
        const std::string_view codePage = CodePages[static_cast<unsigned char>(bytes[0]) % std::size(CodePages)];
        const std::string_view label = bytes.substr(1);
        const std::string text = drives::FatLabelText(label, codePage);
        if (!fuzz::IsValidUtf8(text))
            std::abort();
        const std::string_view raw = label.substr(0, label.find('\0'));
        if (fuzz::IsValidUtf8(raw) && text != raw)
            std::abort();
    }
    if (const auto boot = drives::ParseBootSector(bytes)) {
        if (boot->BytesPerSector < 256 || boot->BytesPerSector > 4096 || boot->SectorsPerCluster == 0 ||
            (boot->SectorsPerCluster & (boot->SectorsPerCluster - 1)) != 0)
            std::abort();
    }
    return 0;
}
