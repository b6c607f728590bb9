#include "ReportTable.h"

#include "platform/drives/DriveServices.h"
#include "platform/text/Utf8.h"
#include "report/Captions.h"
#include "report/DriveReport.h"
#include "report/QueryDrive.h"
#include "report/ReportOutput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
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

// The JSON library escapes C0 controls only. DEL and the C1 controls (U+0080 to U+009F, among them
// the one-character CSI) get the same \u escape, so that the JSON printed to a terminal cannot drive
// it either; the text read back is unchanged.
std::string EscapeOtherControls(const std::string& json)
{
    constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        // The dump is valid UTF-8, so 0xC2 here leads a two-byte character.
        const bool c1 = byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) <= 0x9F;
        if (byte != 0x7F && !c1) {
            escaped.push_back(json[i]);
            continue;
        }
        const unsigned code = c1 ? static_cast<unsigned char>(json[++i]) : byte;
        escaped += "\\u00";
        escaped.push_back(Hex[code >> 4]);
        escaped.push_back(Hex[code & 0xF]);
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

std::string JsonText(const std::vector<DriveRow>& rows)
{
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const DriveRow& row : rows) {
        Json drive;
        drive["drive"] = row.Drive;
        drive["readable"] = row.Readable;
        drive["mountPoint"] = row.MountPoint;
        if (row.Readable) {
            drive["type"] = row.Type;
            drive["label"] = row.Label;
            drive["serial"] = row.Serial;
            drive["fileSystem"] = row.FileSystem;
            drive["longNames"] = row.LongNames;
            drive["sectorsPerCluster"] = row.SectorsPerCluster;
            drive["bytesPerSector"] = row.BytesPerSector;
            drive["clusters"] = row.Clusters;
            drive["usedBytes"] = row.UsedBytes;
            drive["freeBytes"] = row.FreeBytes;
            drive["totalBytes"] = row.TotalBytes;
            drive["used"] = row.Used;
            drive["free"] = row.Free;
            drive["total"] = row.Total;
            drive["caption"] = row.Caption;
            drive["cdfsNote"] = row.CdfsNote;
        }
        list.push_back(std::move(drive));
    }
    Json document;
    document["drives"] = std::move(list);
    return EscapeOtherControls(document.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::string TableText(const std::vector<DriveRow>& rows)
{
    const std::array<std::string_view, 11> Captions{
        DriveTypeCaption,   SectorsPerClusterCaption, BytesPerSectorCaption, ClustersCaption,
        VolumeLabelCaption, SerialCaption,            FileSystemCaption,     LongNamesCaption,
        UsedRowCaption,     FreeRowCaption,           TotalRowCaption};
    std::size_t captionWidth = 0;
    for (const std::string_view caption : Captions)
        captionWidth = std::max(captionWidth, utf8::DisplayWidth(caption));

    std::string text;
    for (const DriveRow& row : rows) {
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
    }
    return text;
}
