/*
 * Judges whether two sightings show one mount, and gives a probe its fallback answers by path: no
 * volume facts, and space figures drawn from the checked Probe.
 */
#include "VolumeProbe.h"

namespace drives {

bool SameMount(const MountIdentity& expected, const MountIdentity& seen)
{
    if (expected.MountId != seen.MountId || expected.Device != seen.Device || expected.Inode != seen.Inode)
        return false;
    // An optional field counts against a match when both sides know it and differ, as does
    // BirthTime below.
    if (expected.UniqueId && seen.UniqueId && *expected.UniqueId != *seen.UniqueId)
        return false;
    if (expected.BirthTime && seen.BirthTime && *expected.BirthTime != *seen.BirthTime)
        return false;
    return true;
}

std::optional<VolumeFacts> VolumeProbe::ProbeByPath(const MountEntry&, const MountIdentity&, ProbeDepth)
{
    return std::nullopt;
}

std::optional<SpaceFacts> VolumeProbe::SpaceByPath(const MountEntry& mount)
{
    const auto facts = Probe(mount, std::nullopt, ProbeDepth::Space);
    return facts ? std::optional(facts->Space) : std::nullopt;
}

} // namespace drives
