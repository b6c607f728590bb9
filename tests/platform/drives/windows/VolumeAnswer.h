#pragma once

#include "platform/drives/DriveServices.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace drives {

// Everything GetVolumeInformationA answers for one root, kept together so a test can compare the
// fields and see whether the call succeeded at all.
struct Volume {
    bool Readable = false;
    std::array<char, 256> Label{};
    std::uint32_t Serial = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t Flags = 0;
    std::array<char, 256> FileSystem{};
};

inline Volume AskVolume(DriveServices& services, std::string_view root)
{
    Volume volume;
    volume.Readable = services.GetVolumeInformationA(root, volume.Label, volume.Serial, volume.MaxComponentLength,
                                                     volume.Flags, volume.FileSystem);
    return volume;
}

} // namespace drives
