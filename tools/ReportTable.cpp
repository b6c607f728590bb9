#include "ReportTable.h"

#include "ProgramVersion.h"
#include "platform/drives/DriveServices.h"
#include "platform/text/Utf8.h"
#include "report/Captions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The usage rows end in a colon like the rows before them; in the dialog the legend stands there.
const std::string UsedRowCaption = std::string(UsedCaption) + "：";
const std::string FreeRowCaption = std::string(FreeCaption) + "：";
const std::string TotalRowCaption = std::string(TotalCaption) + "：";

constexpr std::size_t Indent = 2;
constexpr std::size_t Gap = 2;

std::string PadLeft(std::string_view text, std::size_t width)
{
    const std::size_t used = utf8::DisplayWidth(text);
    return std::string(width > used ? width - used : 0, ' ').append(text);
}

void AppendEscape(std::string& json, char32_t unit)
{
    constexpr char Hex[] = "0123456789abcdef";
    json += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        json.push_back(Hex[(unit >> shift) & 0xF]);
}

// The JSON library escapes C0 controls only. DEL, the C1 controls (among them the one-character
// CSI) and the invisible format characters (a right-to-left override among them) get a \u escape
// too, so that the JSON printed to a terminal can neither drive it nor reorder a line; the text
// read back is unchanged.
std::string EscapeOtherControls(const std::string& json)
{
    std::string escaped;
    escaped.reserve(json.size());
    std::string_view rest = json;
    while (!rest.empty()) {
        // The dump is valid UTF-8: the library has replaced what was not.
        const std::size_t length = std::max<std::size_t>(utf8::SequenceLength(rest), 1);
        const char32_t c = utf8::DecodeSequence(rest, length);
        if (c >= 0x7F && (utf8::IsControl(c) || utf8::IsInvisibleFormat(c))) {
            if (c > 0xFFFF) {
                AppendEscape(escaped, 0xD800 + ((c - 0x10000) >> 10));
                AppendEscape(escaped, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                AppendEscape(escaped, c);
            }
        } else {
            escaped.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    return escaped;
}

} // namespace

std::vector<DriveRow> CollectDriveRows()
{
    std::vector<DriveRow> rows;
    for (const std::string& drive : drives::DriveNamesOf(drives::GetLogicalDrives()))
        rows.push_back({.MountPoint = drives::GetDriveMountPoint(drive + "\\"), .Query = ReportOf(drive)});
    return rows;
}

namespace {

using Json = nlohmann::ordered_json;

// The report's object; with fills, each drive's fill figures end its object.
Json JsonDocument(const std::vector<DriveRow>& rows, const std::vector<DriveFillFigures>* fills)
{
    Json list = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriveRow& row = rows[i];
        const TDriveQuery& query = row.Query;
        const TDriveReport& report = query.Report;
        Json drive;
        drive["drive"] = report.DriveNameText;
        drive["readable"] = report.VolumeValid;
        drive["mountPoint"] = row.MountPoint;
        if (report.VolumeValid) {
            drive["type"] = report.DriveType;
            drive["typeText"] = query.TypeText;
            drive["label"] = report.VolumeLabelText;
            drive["serial"] = report.SerialNumber;
            drive["serialText"] = report.SerialText;
            drive["fileSystem"] = report.FileSystemText;
            drive["longNames"] = report.LongNameText == LongNamesUsable;
            drive["longNamesText"] = report.LongNameText;
            drive["sectorsPerCluster"] = report.SectorsPerCluster;
            drive["sectorsPerClusterText"] = report.SectorsPerClusterText;
            drive["bytesPerSector"] = report.BytesPerSector;
            drive["bytesPerSectorText"] = report.BytesPerSectorText;
            drive["clusters"] = report.ClusterCount;
            drive["clustersText"] = report.ClusterCountText;
            drive["usedBytes"] = report.UsedBytes;
            drive["usedBytesText"] = query.UsedBytesText;
            drive["freeBytes"] = report.FreeBytesAvailable;
            drive["freeBytesText"] = query.FreeBytesText;
            drive["totalFreeBytes"] = report.TotalFreeBytes;
            drive["totalBytes"] = report.TotalBytes;
            drive["totalBytesText"] = query.TotalBytesText;
            drive["usedText"] = report.UsedUnitText;
            drive["freeText"] = report.FreeUnitText;
            drive["totalText"] = report.TotalUnitText;
            drive["captionText"] = query.CaptionText;
            drive["cdfsNoteText"] = report.CdfsNoteText;
        }
        if (fills) {
            const DriveFillFigures fill = i < fills->size() ? (*fills)[i] : DriveFillFigures{};
            // Whole bytes and seconds: the figures are estimates, and a reader gets integers as the
            // other counts are. The time is rounded up, as the words round it, so a drive with room
            // left is never said to be full in 0 seconds.
            drive["fillBytesPerSecond"] =
                fill.BytesPerSecond ? Json(std::llround(*fill.BytesPerSecond)) : Json(nullptr);
            drive["secondsToFull"] =
                fill.SecondsToFull ? Json(static_cast<std::int64_t>(std::max(1.0, std::ceil(*fill.SecondsToFull))))
                                   : Json(nullptr);
        }
        list.push_back(std::move(drive));
    }
    Json document;
    document["version"] = ProgramVersion;
    document["drives"] = std::move(list);
    return document;
}

} // namespace

std::string JsonText(const std::vector<DriveRow>& rows)
{
    return EscapeOtherControls(JsonDocument(rows, nullptr).dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::string JsonLineText(const std::vector<DriveRow>& rows, const std::vector<DriveFillFigures>& fills)
{
    return EscapeOtherControls(JsonDocument(rows, &fills).dump(-1, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::string LeftOutText(std::string_view programName, const std::vector<std::string>& places)
{
    if (places.empty())
        return {};
    const bool one = places.size() == 1;
    std::string text = std::string(programName) + ": " + std::to_string(places.size()) +
                       (one ? " file system has" : " file systems have") +
                       " no drive letter (more are mounted than there are letters, and disks and network shares "
                       "take theirs before RAM disks) and " +
                       (one ? "is" : "are") + " left out:\n";
    for (const std::string& place : places)
        text += std::string(Indent, ' ') + utf8::PrintableText(place) + "\n";
    return text;
}

std::string TableText(const std::vector<DriveRow>& rows, const std::vector<std::string>& rateLines)
{
    const std::array<std::string_view, 11> Captions{DriveTypeCaption,  SectorsPerClusterCaption, BytesPerSectorCaption,
                                                    ClustersCaption,   VolumeLabelCaption,       SerialCaption,
                                                    FileSystemCaption, LongNamesCaption,         UsedRowCaption,
                                                    FreeRowCaption,    TotalRowCaption};
    std::size_t captionWidth = 0;
    for (const std::string_view caption : Captions)
        captionWidth = std::max(captionWidth, utf8::DisplayWidth(caption));

    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriveRow& row = rows[i];
        const TDriveQuery& query = row.Query;
        const TDriveReport& report = query.Report;
        const std::string& drive = report.DriveNameText;
        if (!text.empty())
            text += "\n";
        // The place follows on the first line: a drive that cannot be read is the one whose place
        // its user needs most.
        const std::string place =
            row.MountPoint.empty() ? "" : std::string(Gap, ' ') + utf8::PrintableText(row.MountPoint);
        if (!report.VolumeValid) {
            text.append(drive).append(Gap, ' ').append(UnreadableText).append(place).append("\n");
            continue;
        }
        text.append(drive).append(Gap, ' ').append(query.CaptionText).append(place).append("\n");
        const auto line = [&](std::string_view caption, const std::string& value) {
            text += std::string(Indent, ' ') + PadLeft(caption, captionWidth);
            if (!value.empty())
                text += std::string(Gap, ' ') + value;
            text += "\n";
        };
        line(DriveTypeCaption, query.TypeText);
        line(SectorsPerClusterCaption, report.SectorsPerClusterText);
        line(BytesPerSectorCaption, report.BytesPerSectorText);
        line(ClustersCaption, report.ClusterCountText);
        line(VolumeLabelCaption, utf8::PrintableText(report.VolumeLabelText));
        line(SerialCaption, report.SerialText);
        line(FileSystemCaption, utf8::PrintableText(report.FileSystemText));
        line(LongNamesCaption, report.LongNameText);

        // Byte counts and sizes right-justified, as the usage tab shows them.
        const std::size_t bytesWidth =
            std::max({utf8::DisplayWidth(query.UsedBytesText), utf8::DisplayWidth(query.FreeBytesText),
                      utf8::DisplayWidth(query.TotalBytesText)});
        const std::size_t unitWidth =
            std::max({utf8::DisplayWidth(report.UsedUnitText), utf8::DisplayWidth(report.FreeUnitText),
                      utf8::DisplayWidth(report.TotalUnitText)});
        const auto usage = [&](std::string_view caption, const std::string& bytes, const std::string& unit) {
            line(caption, PadLeft(bytes, bytesWidth) + std::string(Gap, ' ') + PadLeft(unit, unitWidth));
        };
        usage(UsedRowCaption, query.UsedBytesText, report.UsedUnitText);
        usage(FreeRowCaption, query.FreeBytesText, report.FreeUnitText);
        usage(TotalRowCaption, query.TotalBytesText, report.TotalUnitText);
        if (!report.CdfsNoteText.empty())
            text += std::string(Indent, ' ') + report.CdfsNoteText + "\n";
        // Under the sizes it speaks of, without a caption: the windows have none for it.
        if (i < rateLines.size() && !rateLines[i].empty())
            line({}, rateLines[i]);
    }
    return text;
}
