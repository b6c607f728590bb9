/*
 * Reads a drive table from JSON and refuses whatever it cannot take literally. LoadDriveTable
 * reads the file's bytes and hands them to ParseDriveTable, which parses them with
 * DuplicateKeyFinder listening in and then checks the finished document through a TableReader. The
 * first problem met ends the reading with a DriveTableError, so a caller never gets half a table.
 * The reader remembers which drive it is at, so EnterDrive has to be called before that drive's
 * checks for the messages to name the right one.
 */
#include "DriveTableFile.h"

#include "platform/text/Utf8.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace drives {

namespace {

using Json = nlohmann::json;

// The first key that an object of the table gives twice. The JSON library would quietly keep one of
// the two values, and a table must not mean something other than what its reader sees.
struct DuplicateKey {
    // Counted from 0, while the messages count drives from 1.
    std::optional<std::size_t> Drive; // the position in "drives", when the key is inside a drive
    std::string Key;                  // "drives", or within a drive "volume.label"
};

// Follows the parser through the document and notes the first duplicate key.
class DuplicateKeyFinder {
public:
    // The parser calls this for each event. frames_ mirrors the containers open at that moment,
    // innermost last.
    bool operator()(int, Json::parse_event_t event, const Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
            // Counted before the push, while the enclosing list is still the innermost frame;
            // afterwards the new container would hide it.
            CountElement();
            frames_.push_back(Frame(true));
            break;
        case Json::parse_event_t::array_start:
            CountElement();
            frames_.push_back(Frame(false));
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            frames_.pop_back();
            break;
        case Json::parse_event_t::key: {
            Frame& frame = frames_.back();
            // Kept after the key event, since Describe builds the path from the latest key of each
            // open object.
            frame.Key = parsed.get<std::string>();
            // The insertion runs for every key; it reports false for one this object already had.
            // Once a duplicate is found, later ones do not replace it.
            if (!frame.Keys.insert(frame.Key).second && !found_)
                found_ = Describe();
            break;
        }
        case Json::parse_event_t::value:
            CountElement();
            break;
        }
        // False would make the parser drop the element from the document.
        return true;
    }

    const std::optional<DuplicateKey>& Found() const { return found_; }

private:
    // One open object or array. Keys and Key are used for objects, Elements for arrays.
    struct Frame {
        explicit Frame(bool isObject) : IsObject(isObject) {}

        bool IsObject = false;
        std::set<std::string> Keys;
        std::string Key;
        std::size_t Elements = 0;
    };

    void CountElement()
    {
        // The top-level value has no frame around it, and members of an object are told apart by
        // key, so neither is counted.
        if (!frames_.empty() && !frames_.back().IsObject)
            ++frames_.back().Elements;
    }

    // The key's path as the reader's messages name it: a drive is frames_[2], inside the list
    // frames_[1] under the top-level key "drives".
    DuplicateKey Describe() const
    {
        DuplicateKey duplicate;
        const bool inDrive = frames_.size() >= 3 && frames_[0].Key == "drives" && !frames_[1].IsObject;
        std::size_t first = 0;
        if (inDrive) {
            // The count already includes the drive being read, hence the minus one. With label
            // given twice in the second drive's volume, Elements is 2, so Drive is 1, and the keys
            // of frames 2 and 3 join to "volume.label".
            duplicate.Drive = frames_[1].Elements - 1;
            first = 2;
        }
        for (std::size_t i = first; i < frames_.size(); ++i) {
            // Lists have no key of their own and add nothing to the path.
            if (!frames_[i].IsObject)
                continue;
            if (!duplicate.Key.empty())
                duplicate.Key += ".";
            duplicate.Key += frames_[i].Key;
        }
        return duplicate;
    }

    std::vector<Frame> frames_;
    std::optional<DuplicateKey> found_;
};

// Where the parser stopped, as a person looks for it in an editor.
std::string LineAndColumn(std::string_view text, std::size_t byte)
{
    std::size_t line = 1;
    std::size_t lineStart = 0;
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// Knows where in the file it stands, so every message can name the file, the drive and the key.
class TableReader {
public:
    explicit TableReader(std::string sourceName) : sourceName_(std::move(sourceName)) {}

    // The file's name and an unknown key come from outside and end up on a terminal.
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const
    {
        // A full message reads: table.json: drive C:, key "volume.label": missing. Parts that are
        // not known are left out along with their separators.
        std::string place = drive_.empty() ? "" : "drive " + drive_;
        if (!key.empty())
            place += (place.empty() ? "" : ", ") + ("key \"" + utf8::PrintableText(key) + "\"");
        throw DriveTableError(utf8::PrintableText(sourceName_) + (place.empty() ? "" : ": " + place) + ": " + problem);
    }

    void EnterDrive(std::string drive) { drive_ = std::move(drive); }

    // Catches misspelled optional keys, which would otherwise pass as absent: "mountpoint" is
    // refused instead of silently leaving the drive without a mount point.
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

    // The reference points into the parsed document and is valid only as long as that is.
    const Json& Member(const Json& object, const std::string& prefix, const char* key) const
    {
        const auto found = object.find(key);
        if (found == object.end())
            Fail(prefix + key, "missing");
        return *found;
    }

    // The library stores plain non-negative whole numbers as unsigned, negative ones as signed,
    // and those too large for 64 bits as double. With a largest value of 6, 3 is accepted, 7 and
    // -1 are out of range, 3.5 is not whole, and 3.0 is refused for its spelling.
    template <typename Number>
    Number ReadNumber(const Json& object, const std::string& prefix, const char* key,
                      Number largest = std::numeric_limits<Number>::max()) const
    {
        const Json& value = Member(object, prefix, key);
        const std::string range = "0 to " + std::to_string(largest);
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            // Compared at 64 bits before narrowing, so 4294967296 is refused for a 32-bit field
            // instead of becoming 0.
            if (number <= largest)
                return static_cast<Number>(number);
        }
        if (value.is_number_float()) {
            const double number = value.get<double>();
            if (number != std::trunc(number))
                Fail(prefix + key, "must be a whole number from " + range);
            // A number with a decimal point or an exponent is read as a double, which above 2^53
            // has already lost its last digits; only a plain whole number is read exactly.
            if (number >= 0 && number < static_cast<double>(largest) + 1)
                Fail(prefix + key, "must be written as a whole number, without a decimal point or exponent");
        }
        if (value.is_number())
            Fail(prefix + key, "number out of range (" + range + ")");
        Fail(prefix + key, "must be a whole number from " + range);
    }

    std::string ReadText(const Json& object, const std::string& prefix, const char* key) const
    {
        const Json& value = Member(object, prefix, key);
        if (!value.is_string())
            Fail(prefix + key, "must be a text");
        return value.get<std::string>();
    }

    // Null or absent means the service fails; anything else must be an object.
    const Json* Section(const Json& drive, const char* key) const
    {
        const auto found = drive.find(key);
        if (found == drive.end() || found->is_null())
            return nullptr;
        if (!found->is_object())
            Fail(key, "must be an object or null");
        return &*found;
    }

private:
    std::string sourceName_;
    std::string drive_;
};

// The entry has to be an object already. "letter" is accepted as a key but not read, because
// ParseDriveTable has used it to choose the row.
FixedDrive ReadDrive(const TableReader& reader, const Json& entry)
{
    reader.CheckKeys(entry, "", {"letter", "type", "mountPoint", "volume", "geometry", "space"});
    FixedDrive drive;
    drive.Type = reader.ReadNumber<std::uint32_t>(entry, "", "type", DRIVE_RAMDISK);
    // May be absent, but unlike the sections below it may not be null: that fails as not being a
    // text.
    if (entry.contains("mountPoint"))
        drive.MountPoint = reader.ReadText(entry, "", "mountPoint");

    if (const Json* volume = reader.Section(entry, "volume")) {
        reader.CheckKeys(*volume, "volume.", {"label", "serial", "maxComponentLength", "fileSystem"});
        // Braced initialisers run in order, so with several bad keys the first one listed here is
        // reported. Flags has no key in the table and stays 0.
        drive.Volume = DriveVolume{
            .Label = reader.ReadText(*volume, "volume.", "label"),
            .Serial = reader.ReadNumber<std::uint32_t>(*volume, "volume.", "serial"),
            .MaxComponentLength = reader.ReadNumber<std::uint32_t>(*volume, "volume.", "maxComponentLength"),
            .FileSystem = reader.ReadText(*volume, "volume.", "fileSystem"),
        };
    }
    if (const Json* geometry = reader.Section(entry, "geometry")) {
        reader.CheckKeys(*geometry, "geometry.",
                         {"sectorsPerCluster", "bytesPerSector", "freeClusters", "totalClusters"});
        drive.Geometry = DriveGeometry{
            .SectorsPerCluster = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "sectorsPerCluster"),
            .BytesPerSector = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "bytesPerSector"),
            .FreeClusters = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "freeClusters"),
            .TotalClusters = reader.ReadNumber<std::uint32_t>(*geometry, "geometry.", "totalClusters"),
        };
    }
    if (const Json* space = reader.Section(entry, "space")) {
        reader.CheckKeys(*space, "space.", {"freeBytesAvailable", "totalBytes", "totalFreeBytes"});
        drive.Space = DriveSpace{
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
    DuplicateKeyFinder duplicates;
    Json document;
    try {
        // Passed by reference because the parser keeps its own copy of the callback; a copied
        // finder would take its findings with it and leave duplicates empty.
        document = Json::parse(text, std::ref(duplicates));
    } catch (const Json::parse_error& error) {
        reader.Fail("", "not valid JSON (" + LineAndColumn(text, error.byte) + ")");
    } catch (const Json::out_of_range&) {
        reader.Fail("", "not valid JSON (a number too large to be read)");
    } catch (const Json::exception&) {
        reader.Fail("", "not valid JSON");
    }
    const std::optional<DuplicateKey>& duplicate = duplicates.Found();
    // A duplicate inside a drive waits until the loop reaches that drive, so that the message can
    // name its letter.
    if (duplicate && !duplicate->Drive)
        reader.Fail(duplicate->Key, "given twice");
    if (!document.is_object())
        reader.Fail("", "not a drive table (an object with the key \"drives\")");
    reader.CheckKeys(document, "", {"drives"});
    const Json& list = reader.Member(document, "", "drives");
    if (!list.is_array())
        reader.Fail("drives", "must be a list");

    DriveTable table;
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Json& entry = list[index];
        reader.EnterDrive("#" + std::to_string(index + 1));
        const bool duplicateHere = duplicate && duplicate->Drive == index;
        // With two letters given, neither can name the drive, so this is reported while the place
        // is still its number, such as "#2".
        if (duplicateHere && duplicate->Key == "letter")
            reader.Fail("letter", "given twice");
        if (!entry.is_object())
            reader.Fail("", "must be an object");
        const std::string letter = reader.ReadText(entry, "", "letter");
        // Lower case is refused here, although DriveIndexOfRootPath accepts it in root paths.
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            reader.Fail("letter", "must be a drive letter from A to Z");
        reader.EnterDrive(letter + ":");
        if (duplicateHere)
            reader.Fail(duplicate->Key, "given twice");
        auto& row = table[static_cast<std::size_t>(letter[0] - 'A')];
        // A row is filled only by an earlier entry with the same letter.
        if (row)
            reader.Fail("letter", "drive listed twice");
        row = ReadDrive(reader, entry);
    }
    return table;
}

std::filesystem::path PathFromUtf8(std::string_view name)
{
    // The char8_t string tells the path that its bytes are UTF-8; from plain char, Windows would
    // take them to be in the ANSI code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

DriveTable LoadDriveTable(const std::filesystem::path& file)
{
    // Messages are UTF-8 like every other text; string() would give the ANSI code page on Windows.
    const std::u8string utf8Name = file.u8string();
    // Passed on as it is, because TableReader makes it printable itself; the printable copy serves
    // the messages of this function.
    const std::string rawName(utf8Name.begin(), utf8Name.end());
    const std::string name = utf8::PrintableText(rawName);
    const auto unreadable = [&](int error) {
        // Streams need not set errno, so a value of 0 is reported as a general input/output error
        // rather than as success.
        return DriveTableError(name + ": cannot be read: " + std::strerror(error != 0 ? error : EIO));
    };
    // A folder opens as a stream on Linux and fails only when read, with no reason given.
    std::error_code status;
    // With an error code this does not throw: for a missing file it is false, and the open below
    // reports the reason.
    if (std::filesystem::is_directory(file, status))
        throw DriveTableError(name + ": is a directory");
    // Cleared so that an error left over from an earlier call is not given as the reason.
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw unreadable(errno);
    std::ostringstream text;
    errno = 0;
    text << stream.rdbuf();
    if (stream.bad())
        throw unreadable(errno);
    // An empty file arrives here as empty text, which the parser refuses as not valid JSON.
    return ParseDriveTable(text.str(), rawName);
}

} // namespace drives
