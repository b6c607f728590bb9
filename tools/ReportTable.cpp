#include "ReportTable.h"

#include "platform/drives/DriveServices.h"
#include "platform/text/Utf8.h"
#include "report/Captions.h"
#include "report/DriveReport.h"
#include "report/QueryDrive.h"
#include "report/ReportOutput.h"
#include "ProgramVersion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Keeps the five texts a query writes for the details dialog.
class CapturedLabels final : public ReportOutput {
public:
    void ShowDriveType(const std::string& text) override { DriveType = text; }
    void ShowUsedBytes(const std::string& text) override { UsedBytes = text; }
    void ShowFreeBytes(const std::string& text) override { FreeBytes = text; }
    void ShowTotalBytes(const std::string& text) override { TotalBytes = text; }
    void ShowDriveCaption(const std::string& text) override { DriveCaption = text; }
    void FocusDriveList() override {}

    std::string DriveType;
    std::string UsedBytes;
    std::string FreeBytes;
    std::string TotalBytes;
    std::string DriveCaption;
};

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
    for (const std::string& drive : drives::DriveNamesOf(drives::GetLogicalDrives())) {
        DriveRow row;
        row.Drive = drive;
        row.MountPoint = drives::GetDriveMountPoint(row.Drive + "\\");
        CapturedLabels labels;
        QueryDrive(row.Drive, labels);
        row.Readable = DriveReport.VolumeValid;
        if (row.Readable) {
            row.Counts = DriveCounts{
                .DriveType = DriveReport.DriveType,
                .Serial = DriveReport.SerialNumber,
                .LongNames = DriveReport.LongNameText == LongNamesUsable,
                .SectorsPerCluster = DriveReport.SectorsPerCluster,
                .BytesPerSector = DriveReport.BytesPerSector,
                .Clusters = DriveReport.ClusterCount,
                .UsedBytes = DriveReport.UsedBytes,
                .FreeBytes = DriveReport.FreeBytesAvailable,
                .TotalFreeBytes = DriveReport.TotalFreeBytes,
                .TotalBytes = DriveReport.TotalBytes,
            };
            row.Type = labels.DriveType;
            row.Label = DriveReport.VolumeLabelText;
            row.Serial = DriveReport.SerialText;
            row.FileSystem = DriveReport.FileSystemText;
            row.LongNames = DriveReport.LongNameText;
            row.SectorsPerCluster = DriveReport.SectorsPerClusterText;
            row.BytesPerSector = DriveReport.BytesPerSectorText;
            row.Clusters = DriveReport.ClusterCountText;
            row.UsedBytes = labels.UsedBytes;
            row.FreeBytes = labels.FreeBytes;
            row.TotalBytes = labels.TotalBytes;
            row.Used = DriveReport.UsedUnitText;
            row.Free = DriveReport.FreeUnitText;
            row.Total = DriveReport.TotalUnitText;
            row.Caption = labels.DriveCaption;
            row.CdfsNote = DriveReport.CdfsNoteText;
        }
        rows.push_back(std::move(row));
    }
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
        Json drive;
        drive["drive"] = row.Drive;
        drive["readable"] = row.Readable;
        drive["mountPoint"] = row.MountPoint;
        if (row.Readable) {
            const DriveCounts& counts = row.Counts;
            drive["type"] = counts.DriveType;
            drive["typeText"] = row.Type;
            drive["label"] = row.Label;
            drive["serial"] = counts.Serial;
            drive["serialText"] = row.Serial;
            drive["fileSystem"] = row.FileSystem;
            drive["longNames"] = counts.LongNames;
            drive["longNamesText"] = row.LongNames;
            drive["sectorsPerCluster"] = counts.SectorsPerCluster;
            drive["sectorsPerClusterText"] = row.SectorsPerCluster;
            drive["bytesPerSector"] = counts.BytesPerSector;
            drive["bytesPerSectorText"] = row.BytesPerSector;
            drive["clusters"] = counts.Clusters;
            drive["clustersText"] = row.Clusters;
            drive["usedBytes"] = counts.UsedBytes;
            drive["usedBytesText"] = row.UsedBytes;
            drive["freeBytes"] = counts.FreeBytes;
            drive["freeBytesText"] = row.FreeBytes;
            drive["totalFreeBytes"] = counts.TotalFreeBytes;
            drive["totalBytes"] = counts.TotalBytes;
            drive["totalBytesText"] = row.TotalBytes;
            drive["usedText"] = row.Used;
            drive["freeText"] = row.Free;
            drive["totalText"] = row.Total;
            drive["captionText"] = row.Caption;
            drive["cdfsNoteText"] = row.CdfsNote;
        }
        if (fills) {
            const DriveFillFigures fill = i < fills->size() ? (*fills)[i] : DriveFillFigures{};
            // Whole bytes and seconds: the figures are estimates, and a reader gets integers as the
            // other counts are. The time is rounded up, as the words round it, so a drive with room
            // left is never said to be full in 0 seconds.
            drive["fillBytesPerSecond"] =
                fill.BytesPerSecond ? Json(std::llround(*fill.BytesPerSecond)) : Json(nullptr);
            drive["secondsToFull"] = fill.SecondsToFull
                                         ? Json(static_cast<std::int64_t>(std::max(1.0, std::ceil(*fill.SecondsToFull))))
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
                       "take theirs before RAM disks) and " + (one ? "is" : "are") +
                       " left out:\n";
    for (const std::string& place : places)
        text += std::string(Indent, ' ') + utf8::PrintableText(place) + "\n";
    return text;
}

std::string TableText(const std::vector<DriveRow>& rows, const std::vector<std::string>& rateLines)
{
    const std::array<std::string_view, 11> Captions{
        DriveTypeCaption,   SectorsPerClusterCaption, BytesPerSectorCaption, ClustersCaption,
        VolumeLabelCaption, SerialCaption,            FileSystemCaption,     LongNamesCaption,
        UsedRowCaption,     FreeRowCaption,           TotalRowCaption};
    std::size_t captionWidth = 0;
    for (const std::string_view caption : Captions)
        captionWidth = std::max(captionWidth, utf8::DisplayWidth(caption));

    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriveRow& row = rows[i];
        if (!text.empty())
            text += "\n";
        // The place follows on the first line: a drive that cannot be read is the one whose place
        // its user needs most.
        const std::string place = row.MountPoint.empty() ? "" : std::string(Gap, ' ') + utf8::PrintableText(row.MountPoint);
        if (!row.Readable) {
            text += row.Drive + std::string(Gap, ' ') + UnreadableText + place + "\n";
            continue;
        }
        text += row.Drive + std::string(Gap, ' ') + row.Caption + place + "\n";
        const auto line = [&](std::string_view caption, const std::string& value) {
            text += std::string(Indent, ' ') + PadLeft(caption, captionWidth);
            if (!value.empty())
                text += std::string(Gap, ' ') + value;
            text += "\n";
        };
        line(DriveTypeCaption, row.Type);
        line(SectorsPerClusterCaption, row.SectorsPerCluster);
        line(BytesPerSectorCaption, row.BytesPerSector);
        line(ClustersCaption, row.Clusters);
        line(VolumeLabelCaption, utf8::PrintableText(row.Label));
        line(SerialCaption, row.Serial);
        line(FileSystemCaption, utf8::PrintableText(row.FileSystem));
        line(LongNamesCaption, row.LongNames);

        // Byte counts and sizes right-justified, as the usage tab shows them.
        const std::size_t bytesWidth = std::max({utf8::DisplayWidth(row.UsedBytes), utf8::DisplayWidth(row.FreeBytes),
                                                 utf8::DisplayWidth(row.TotalBytes)});
        const std::size_t unitWidth =
            std::max({utf8::DisplayWidth(row.Used), utf8::DisplayWidth(row.Free), utf8::DisplayWidth(row.Total)});
        const auto usage = [&](std::string_view caption, const std::string& bytes, const std::string& unit) {
            line(caption, PadLeft(bytes, bytesWidth) + std::string(Gap, ' ') + PadLeft(unit, unitWidth));
        };
        usage(UsedRowCaption, row.UsedBytes, row.Used);
        usage(FreeRowCaption, row.FreeBytes, row.Free);
        usage(TotalRowCaption, row.TotalBytes, row.Total);
        if (!row.CdfsNote.empty())
            text += std::string(Indent, ' ') + row.CdfsNote + "\n";
        // Under the sizes it speaks of, without a caption: the windows have none for it.
        if (i < rateLines.size() && !rateLines[i].empty())
            line({}, rateLines[i]);
    }
    return text;
}
