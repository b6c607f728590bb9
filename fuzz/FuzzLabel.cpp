// Labels and UUIDs come from the file system and the udev database, written by whoever made the
// medium. Whatever the bytes, the text that reaches the windows is valid UTF-8 without the padding
// NULs or any control character (C0, DEL, C1), and it fits the 256-byte label buffer cut at a
// character boundary.
#include "Utf8.h"

#include "platform/drives/DriveServices.h"
#include "platform/drives/host/MountRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void CheckLabel(const std::string& label)
{
    if (!fuzz::IsValidUtf8(label) || fuzz::HasControl(label, false))
        std::abort();

    std::array<char, 256> buffer;
    buffer.fill('\x7f');
    drives::CopyToBuffer(label, buffer);
    const char* end = static_cast<const char*>(std::memchr(buffer.data(), '\0', buffer.size()));
    if (!end)
        std::abort();
    const std::string_view copied(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // A label without NULs inside comes back whole when it fits, else as its longest whole-character prefix.
    if (label.find('\0') == std::string::npos) {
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

    CheckLabel(drives::LabelText(bytes));
    CheckLabel(drives::LabelText(drives::DecodeUdevEscapes(bytes)));

    // The first byte picks the file system the UUID belongs to; the rest is the UUID as text.
    if (!bytes.empty()) {
        static constexpr std::string_view Types[] = {"ext4", "ntfs", "ntfs3", "vfat", "exfat", "btrfs", "xfs", ""};
        const std::string_view type = Types[static_cast<unsigned char>(bytes[0]) % std::size(Types)];
        (void)drives::SerialFromUuid(type, bytes.substr(1));
    }
    (void)drives::SerialFromUuidBytes(data, size);
    return 0;
}
