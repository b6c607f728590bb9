#include "DriveTableFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace drives {

namespace {

using Json = nlohmann::json;

// Knows where in the file it stands, so every message can name the file, the drive and the key.
class TableReader {
public:
    explicit TableReader(std::string sourceName)
        : sourceName_(std::move(sourceName))
    {
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const
    {
        std::string message = sourceName_ + ": ";
        if (!drive_.empty())
            message += "drive " + drive_ + ": ";
        if (!key.empty())
            message += "key \"" + key + "\": ";
        throw DriveTableError(message + problem);
    }

    void EnterDrive(std::string drive) { drive_ = std::move(drive); }

    void CheckKeys(const Json& object, const std::string& prefix, std::initializer_list<const char*> known) const
    {
        for (const auto& [key, value] : object.items()) {
            bool isKnown = false;
            for (const char* name : known)
                isKnown = isKnown || key == name;
            if (!isKnown)
                Fail(prefix + key, "unknown key");
        }
    }

    const Json& Member(const Json& object, const std::string& prefix, const char* key) const
    {
        const auto found = object.find(key);
        if (found == object.end())
            Fail(prefix + key, "missing");
        return *found;
    }

    template <typename Number>
    Number ReadNumber(const Json& object, const std::string& prefix, const char* key) const
    {
        const Json& value = Member(object, prefix, key);
        const auto range = " (0 to " + std::to_string(std::numeric_limits<Number>::max()) + ")";
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number <= std::numeric_limits<Number>::max())
                return static_cast<Number>(number);
        }
        if (value.is_number())
            Fail(prefix + key, "number out of range" + range);
        Fail(prefix + key, "not a whole number" + range);
    }

    std::string ReadText(const Json& object, const std::string& prefix, const char* key) const
    {
        const Json& value = Member(object, prefix, key);
        if (!value.is_string())
            Fail(prefix + key, "not a text");
        return value.get<std::string>();
    }

    // Null or absent means the service fails; anything else must be an object.
    const Json* Section(const Json& drive, const char* key) const
    {
        const auto found = drive.find(key);
        if (found == drive.end() || found->is_null())
            return nullptr;
        if (!found->is_object())
            Fail(key, "not an object or null");
        return &*found;
    }

private:
    std::string sourceName_;
    std::string drive_;
};

FixedDrive ReadDrive(const TableReader& reader, const Json& entry)
{
    reader.CheckKeys(entry, "", {"letter", "type", "mountPoint", "volume", "geometry", "space"});
    FixedDrive drive;
    drive.Type = reader.ReadNumber<std::uint32_t>(entry, "", "type");
    if (entry.contains("mountPoint"))
        drive.MountPoint = reader.ReadText(entry, "", "mountPoint");

    if (const Json* volume = reader.Section(entry, "volume")) {
        reader.CheckKeys(*volume, "volume.", {"label", "serial", "maxComponentLength", "fileSystem"});
        drive.Volume = FixedVolume{
            .Label = reader.ReadText(*volume, "volume.", "label"),
            .Serial = reader.ReadNumber<std::uint32_t>(*volume, "volume.", "serial"),
            .MaxComponentLength = reader.ReadNumber<std::uint32_t>(*volume, "volume.", "maxComponentLength"),
            .FileSystem = reader.ReadText(*volume, "volume.", "fileSystem"),
        };
    }
    if (const Json* geometry = reader.Section(entry, "geometry")) {
        reader.CheckKeys(*geometry, "geometry.", {"sectorsPerCluster", "bytesPerSector", "freeClusters", "totalClusters"});
        drive.Geometry = FixedGeometry{
            .SectorsPerCluster = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "sectorsPerCluster"),
            .BytesPerSector = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "bytesPerSector"),
            .FreeClusters = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "freeClusters"),
            .TotalClusters = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "totalClusters"),
        };
    }
    if (const Json* space = reader.Section(entry, "space")) {
        reader.CheckKeys(*space, "space.", {"freeBytesAvailable", "totalBytes", "totalFreeBytes"});
        drive.Space = FixedSpace{
            .FreeBytesAvailable = reader.ReadNumber<std::uint64_t>(*space, "space.", "freeBytesAvailable"),
            .TotalBytes = reader.ReadNumber<std::uint64_t>(*space, "space.", "totalBytes"),
            .TotalFreeBytes = reader.ReadNumber<std::uint64_t>(*space, "space.", "totalFreeBytes"),
        };
    }
    return drive;
}

} // namespace

DriveTable ParseDriveTable(std::string_view text, const std::string& sourceName)
{
    TableReader reader(sourceName);
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        reader.Fail("", std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_object())
        reader.Fail("", "not a drive table (an object with the key \"drives\")");
    reader.CheckKeys(document, "", {"drives"});
    const Json& list = reader.Member(document, "", "drives");
    if (!list.is_array())
        reader.Fail("drives", "not a list");

    DriveTable table;
    std::size_t position = 0;
    for (const Json& entry : list) {
        ++position;
        reader.EnterDrive("#" + std::to_string(position));
        if (!entry.is_object())
            reader.Fail("", "not an object");
        const std::string letter = reader.ReadText(entry, "", "letter");
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            reader.Fail("letter", "not a drive letter from A to Z");
        reader.EnterDrive(letter + ":");
        auto& row = table[static_cast<std::size_t>(letter[0] - 'A')];
        if (row)
            reader.Fail("letter", "drive listed twice");
        row = ReadDrive(reader, entry);
    }
    return table;
}

DriveTable LoadDriveTable(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw DriveTableError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad())
        throw DriveTableError(file.string() + ": cannot be read");
    return ParseDriveTable(text.str(), file.string());
}

} // namespace drives
