/*
 * Runs drive queries against drives held in memory and checks both what they leave in the global
 * DriveReport and what they send to a ReportOutput. A fixture test builds its drives, installs
 * them as the drive services, calls QueryDrive with a name such as C: and then reads the record
 * and the captured texts. The services have to be installed before the query, because QueryDrive
 * receives nothing but the name and the output. Record and services outlive a single test, so the
 * fixture resets the one before and takes back the other after.
 */
#include "report/QueryDrive.h"
#include "report/DriveReport.h"
#include "report/ReportOutput.h"
#include "report/SizeUnitText.h"

#include "platform/drives/FixedDriveServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using drives::FixedDrive;
using drives::FixedDriveServices;
using drives::DriveGeometry;
using drives::DriveSpace;
using drives::DriveVolume;

// Remembers what a query sent towards the dialog, as the windows would show it.
struct CapturedOutput : ReportOutput {
    // A text that still reads Label was never written, so a comparison also catches a query that
    // left out one of its calls.
    std::string DriveType = "Label5";
    std::string UsedBytes = "Label20";
    std::string FreeBytes = "Label21";
    std::string TotalBytes = "Label22";
    std::string DriveCaption = "Label26";
    // A count rather than a flag, so that a request made twice in one query is noticed.
    int FocusRequests = 0;

    void ShowDriveType(const std::string& text) override { DriveType = text; }
    void ShowUsedBytes(const std::string& text) override { UsedBytes = text; }
    void ShowFreeBytes(const std::string& text) override { FreeBytes = text; }
    void ShowTotalBytes(const std::string& text) override { TotalBytes = text; }
    void ShowDriveCaption(const std::string& text) override { DriveCaption = text; }
    void FocusDriveList() override { ++FocusRequests; }
};

// The order matters: ReportOfIsWhatQueryDriveLeavesAndShows lists the query's texts in the same
// order. The focus count is left out and has to be compared separately.
std::vector<std::string> DialogTexts(const CapturedOutput& output)
{
    return {output.DriveType, output.UsedBytes, output.FreeBytes, output.TotalBytes, output.DriveCaption};
}

// A readable drive that the tests copy and change in one or two places. The used size expected
// from it is 80,026,361,856 - 30,000,000,000 = 50,026,361,856. The geometry gives 19,535,599 * 8 *
// 512 = 80,017,813,504 bytes, so a total worked out from clusters would not pass for TotalBytes.
FixedDrive SystemDrive()
{
    return FixedDrive{
        .Type = drives::DRIVE_FIXED,
        .Volume = DriveVolume{.Label = "SYSTEM", .Serial = 0x9C3E1A2B, .MaxComponentLength = 255, .FileSystem = "NTFS"},
        .Geometry =
            DriveGeometry{.SectorsPerCluster = 8, .BytesPerSector = 512, .FreeClusters = 1, .TotalClusters = 19535599},
        .Space =
            DriveSpace{.FreeBytesAvailable = 30000000000, .TotalBytes = 80026361856, .TotalFreeBytes = 30000000000},
    };
}

class QueryDriveTest : public testing::Test {
protected:
    // A query of an unreadable volume leaves most of the record standing, so values from an
    // earlier test could otherwise pass for a result of this one.
    void SetUp() override { DriveReport = TDriveReport{}; }
    void TearDown() override { drives::UseDriveServices(nullptr); }

    // Puts the drives into a fresh fixed provider; returns it so a test can change answers later.
    FixedDriveServices& Use(std::vector<std::pair<char, FixedDrive>> drives)
    {
        // The parameter has the same name as the namespace, but a name before :: is looked up
        // among namespaces and types only, so this still finds the namespace.
        drives::DriveTable table;
        // Slots count from A, so C goes to 'C' - 'A' = 2. Letters have to be capitals, and of two
        // entries with the same letter the later one stays.
        for (auto& [letter, drive] : drives)
            table[static_cast<std::size_t>(letter - 'A')] = std::move(drive);
        auto provider = std::make_unique<FixedDriveServices>(std::move(table));
        // Taken before the move, which leaves provider null. The object itself stays where it is,
        // so the reference holds until these services are replaced or taken back.
        auto& reference = *provider;
        drives::UseDriveServices(std::move(provider));
        return reference;
    }

    // The framework builds a new fixture object for each test, so the texts start as Label and the
    // focus count at zero.
    CapturedOutput output;
};

TEST(DriveReportRecord, StartsEmptyZeroAndValid)
{
    const TDriveReport report;
    EXPECT_TRUE(report.VolumeValid);
    EXPECT_EQ(report.FreeBytesAvailable + report.TotalBytes, 0u);
    EXPECT_EQ(report.FreeSize + report.TotalSize + report.UsedSize + report.UsedRatio, 0.0);
    // The list holds pointers, so the loop looks at the record's own members and not at copies.
    for (const std::string* text :
         {&report.VolumeLabelText, &report.ClusterCountText, &report.BytesPerSectorText, &report.SectorsPerClusterText,
          &report.CdfsNoteText, &report.LongNameText, &report.SerialText, &report.FileSystemText, &report.DriveNameText,
          &report.FreeUnitText, &report.UsedUnitText, &report.TotalUnitText})
        EXPECT_TRUE(text->empty());
}

TEST_F(QueryDriveTest, ReadableDriveFillsTheRecordAndTheDialogTexts)
{
    Use({{'C', SystemDrive()}});
    QueryDrive("C:", output);

    EXPECT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.VolumeLabelText, "SYSTEM");
    // The serial's 32 bits are read as a signed number: 0x9C3E1A2B is 2,621,315,627, and less 2^32
    // that is -1,673,651,669.
    EXPECT_EQ(DriveReport.SerialText, "-1673651669");
    EXPECT_EQ(DriveReport.FileSystemText, "NTFS");
    EXPECT_EQ(DriveReport.LongNameText, "使用可能");
    EXPECT_EQ(DriveReport.SectorsPerClusterText, "8");
    EXPECT_EQ(DriveReport.BytesPerSectorText, "512");
    EXPECT_EQ(DriveReport.ClusterCountText, "19,535,599");
    EXPECT_EQ(DriveReport.TotalSize, 80026361856.0);
    EXPECT_EQ(DriveReport.FreeSize, 30000000000.0);
    EXPECT_EQ(DriveReport.UsedSize, 50026361856.0);
    // In the unit texts the comma is the decimal sign, while in the byte texts it groups
    // thousands. A GB here is 1,048,576,000 bytes: 50,026,361,856 divided by it is 47.708..., cut
    // and not rounded to four figures.
    EXPECT_EQ(DriveReport.UsedUnitText, "47,70GB");
    EXPECT_EQ(DriveReport.FreeUnitText, "28,61GB");
    EXPECT_EQ(DriveReport.TotalUnitText, "76,31GB");
    EXPECT_EQ(DriveReport.CdfsNoteText, "");

    EXPECT_EQ(output.DriveType, "固定ディスク");
    // The gap before the word is a full-width space, which an ordinary space would not match.
    EXPECT_EQ(output.UsedBytes, "50,026,361,856　バイト");
    EXPECT_EQ(output.FreeBytes, "30,000,000,000　バイト");
    EXPECT_EQ(output.TotalBytes, "80,026,361,856　バイト");
    EXPECT_EQ(output.DriveCaption, "ドラィブC");
    EXPECT_EQ(output.FocusRequests, 0);
}

TEST_F(QueryDriveTest, RecordKeepsTheCountsBehindTheTexts)
{
    // A volume with 4 GB reserved: used is everything not free to the caller, reserve included.
    FixedDrive drive = SystemDrive();
    drive.Space->TotalFreeBytes = 34000000000;
    drive.Volume->Serial = 0xFFFFFFFF;
    drive.Type = drives::DRIVE_REMOTE;
    Use({{'C', drive}});
    QueryDrive("C:", output);

    // Total less the caller's free bytes. Taking TotalFreeBytes instead would give 46,026,361,856.
    EXPECT_EQ(DriveReport.UsedBytes, 50026361856u);
    EXPECT_EQ(DriveReport.FreeBytesAvailable, 30000000000u);
    EXPECT_EQ(DriveReport.TotalFreeBytes, 34000000000u);
    EXPECT_EQ(DriveReport.TotalBytes, 80026361856u);
    // The number keeps its unsigned value; only the text turns the same bits into -1.
    EXPECT_EQ(DriveReport.SerialNumber, 4294967295u);
    EXPECT_EQ(DriveReport.SerialText, "-1");
    EXPECT_EQ(DriveReport.DriveType, drives::DRIVE_REMOTE);
    EXPECT_EQ(DriveReport.MaximumComponentLength, 255u);
    EXPECT_EQ(DriveReport.SectorsPerCluster, 8u);
    EXPECT_EQ(DriveReport.BytesPerSector, 512u);
    EXPECT_EQ(DriveReport.ClusterCount, 19535599u);
}

TEST_F(QueryDriveTest, EveryServiceIsAskedWithTheDriveNameAndABackslash)
{
    // Notes each root and then passes the four questions on to the base class, so the query gets
    // real answers and takes its usual path.
    struct Spy : FixedDriveServices {
        using FixedDriveServices::FixedDriveServices;
        std::vector<std::string> roots;
        bool GetVolumeInformationA(std::string_view root, std::span<char> label, std::uint32_t& serial,
                                   std::uint32_t& length, std::uint32_t& flags, std::span<char> fs) override
        {
            // The view is copied into a string, because the text behind it need not live until the
            // test compares the list.
            roots.emplace_back(root);
            return FixedDriveServices::GetVolumeInformationA(root, label, serial, length, flags, fs);
        }
        std::uint32_t GetDriveTypeA(std::string_view root) override
        {
            roots.emplace_back(root);
            return FixedDriveServices::GetDriveTypeA(root);
        }
        bool GetDiskFreeSpaceA(std::string_view root, std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                               std::uint32_t& d) override
        {
            roots.emplace_back(root);
            return FixedDriveServices::GetDiskFreeSpaceA(root, a, b, c, d);
        }
        bool GetDiskFreeSpaceExA(std::string_view root, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c) override
        {
            roots.emplace_back(root);
            return FixedDriveServices::GetDiskFreeSpaceExA(root, a, b, c);
        }
        // The prefix sets the start of a report apart from the questions, which are noted by their
        // bare root.
        void BeginReport(std::string_view root) override { roots.push_back("report of " + std::string(root)); }
        void EndReport() override { roots.emplace_back("end of report"); }
    };
    // Filled by hand, since Use would install a plain FixedDriveServices and not the spy.
    drives::DriveTable table;
    table[2] = SystemDrive();
    // Without a Volume the question about the volume fails, which makes A: a drive that cannot be
    // read.
    table[0] = FixedDrive{};
    table[0]->Type = drives::DRIVE_REMOVABLE;
    auto spy = std::make_unique<Spy>(table);
    // Refers into the spy itself, which stays in place when the pointer to it is moved away below.
    auto& roots = spy->roots;
    drives::UseDriveServices(std::move(spy));

    // Every question of a query is inside one report of its drive, a volume that cannot be read too.
    QueryDrive("C:", output);
    // One root for each of the four services. The entries are alike, so the order of the questions
    // among themselves is not checked, only that they lie between start and end.
    EXPECT_EQ(roots, (std::vector<std::string>{"report of C:\\", "C:\\", "C:\\", "C:\\", "C:\\", "end of report"}));
    roots.clear();
    QueryDrive("A:", output);
    // A single question: once the volume cannot be read, the query asks nothing more but still
    // ends its report.
    EXPECT_EQ(roots, (std::vector<std::string>{"report of A:\\", "A:\\", "end of report"}));
}

// The query as a value touches neither the record nor the windows; QueryDrive leaves it in the
// record, all but the chart's two fields, and shows its texts or its focus request.
TEST_F(QueryDriveTest, ReportOfIsWhatQueryDriveLeavesAndShows)
{
    FixedDrive noMedium;
    noMedium.Type = drives::DRIVE_REMOVABLE;
    FixedDrive other = SystemDrive();
    // D: differs from C: in label and free bytes, so the record before the first round cannot be
    // mistaken for the one C: leaves.
    other.Volume->Label = "OTHER";
    other.Space->FreeBytesAvailable = 1000;
    Use({{'A', noMedium}, {'C', SystemDrive()}, {'D', other}});
    QueryDrive("D:", output);
    // These two fields belong to the chart. They get values that no query in this test yields, so
    // a query that overwrote them would show.
    DriveReport.DriveNameText = "E:";
    DriveReport.UsedRatio = 0.5;
    // The readable drive comes first, so the round for A: starts from the full record of C: and
    // shows that it survives.
    for (const char* drive : {"C:", "A:"}) {
        SCOPED_TRACE(drive);
        const TDriveReport before = DriveReport;
        const CapturedOutput shownBefore = output;

        const TDriveQuery query = ReportOf(drive);
        EXPECT_EQ(DriveReport, before);
        EXPECT_EQ(DialogTexts(output), DialogTexts(shownBefore));
        EXPECT_EQ(output.FocusRequests, shownBefore.FocusRequests);
        EXPECT_EQ(query.Report.DriveNameText, drive);
        EXPECT_EQ(query.Report.UsedRatio, 0.0);

        QueryDrive(drive, output);
        // For A: this is the record C: left, with validity alone taken from the query. For C: it
        // is the query's own report, whose name C: and ratio 0 then give way to the chart's E: and
        // 0.5.
        TDriveReport expected = query.FocusRequested() ? before : query.Report;
        expected.VolumeValid = query.Report.VolumeValid;
        expected.DriveNameText = "E:";
        expected.UsedRatio = 0.5;
        EXPECT_EQ(DriveReport, expected);
        EXPECT_EQ(output.FocusRequests, shownBefore.FocusRequests + (query.FocusRequested() ? 1 : 0));
        const std::vector<std::string> queried{query.TypeText, query.UsedBytesText, query.FreeBytesText,
                                               query.TotalBytesText, query.CaptionText};
        // A query that asks for the focus shows no text, so the five from the round before must
        // still stand.
        EXPECT_EQ(DialogTexts(output), query.FocusRequested() ? DialogTexts(shownBefore) : queried);
    }
}

TEST_F(QueryDriveTest, UnreadableVolumeAfterAReadableOneChangesOnlyValidityAndAsksForTheFocus)
{
    FixedDrive noMedium;
    noMedium.Type = drives::DRIVE_REMOVABLE;
    // Geometry is present although the volume is not. If the query went on to read it, the cluster
    // text would turn from 19,535,599 into 2.
    noMedium.Geometry =
        DriveGeometry{.SectorsPerCluster = 1, .BytesPerSector = 512, .FreeClusters = 0, .TotalClusters = 2};
    Use({{'A', noMedium}, {'C', SystemDrive()}});
    QueryDrive("C:", output);
    const TDriveReport before = DriveReport;
    const CapturedOutput shown = output;

    QueryDrive("A:", output);

    EXPECT_FALSE(DriveReport.VolumeValid);
    EXPECT_EQ(output.FocusRequests, 1);
    // The record of C: with validity switched off, which is the one change an unreadable volume
    // may make.
    TDriveReport expected = before;
    expected.VolumeValid = false;
    EXPECT_EQ(DriveReport.TotalSize, expected.TotalSize);
    EXPECT_EQ(DriveReport.FreeSize, expected.FreeSize);
    EXPECT_EQ(DriveReport.UsedSize, expected.UsedSize);
    EXPECT_EQ(DriveReport.VolumeLabelText, expected.VolumeLabelText);
    EXPECT_EQ(DriveReport.ClusterCountText, expected.ClusterCountText);
    EXPECT_EQ(DriveReport.TotalUnitText, expected.TotalUnitText);
    EXPECT_EQ(DriveReport.SerialText, expected.SerialText);
    EXPECT_EQ(output.DriveType, shown.DriveType);
    EXPECT_EQ(output.TotalBytes, shown.TotalBytes);
    EXPECT_EQ(output.DriveCaption, shown.DriveCaption);
}

TEST_F(QueryDriveTest, LongNamesAreUnusableOnlyOnPlainFatWithShortNames)
{
    struct Case {
        const char* fileSystem;
        std::uint32_t maxLength;
        const char* text;
    };
    // Only FAT with 12 is unusable. FAT32 and FA with the same length show that the whole name has
    // to match, neither a beginning of it nor a longer name.
    const Case cases[] = {
        {"FAT", 255, "使用可能"}, {"FAT", 12, "使用不可"},   {"FAT32", 12, "使用可能"},
        {"NTFS", 12, "使用可能"}, {"CDFS", 110, "使用可能"}, {"FA", 12, "使用可能"},
    };
    for (const auto& c : cases) {
        FixedDrive drive = SystemDrive();
        drive.Volume->FileSystem = c.fileSystem;
        drive.Volume->MaxComponentLength = c.maxLength;
        Use({{'D', drive}});
        QueryDrive("D:", output);
        EXPECT_EQ(DriveReport.LongNameText, c.text) << c.fileSystem << " " << c.maxLength;
    }
}

TEST_F(QueryDriveTest, SerialNumberIsShownAsSignedDecimal)
{
    // The sign turns at 2^31: 305,441,741 lies below and stays as it is, 0x80000000 becomes the
    // lowest negative number, and 4,294,967,295 becomes -1.
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "0"},
                                                           {305441741, "305441741"},
                                                           {2621315627u, "-1673651669"},
                                                           {0x80000000u, "-2147483648"},
                                                           {4294967295u, "-1"}};
    for (const auto& [serial, text] : cases) {
        FixedDrive drive = SystemDrive();
        drive.Volume->Serial = serial;
        Use({{'C', drive}});
        QueryDrive("C:", output);
        EXPECT_EQ(DriveReport.SerialText, text) << serial;
    }
}

TEST_F(QueryDriveTest, DriveTypeTextsForEveryCode)
{
    // The index is the type code. Code 7 is the first past the known ones and reads the same as
    // code 0.
    const char* texts[] = {"不明",         "存在しません", "リムーバブル", "固定ディスク",
                           "ネットワーク", "CD-ROM",       "RAMディスク",  "不明"};
    for (std::uint32_t code = 0; code < 8; ++code) {
        FixedDrive drive = SystemDrive();
        drive.Type = code;
        Use({{'C', drive}});
        QueryDrive("C:", output);
        EXPECT_EQ(output.DriveType, texts[code]) << code;
    }
    EXPECT_EQ(DriveTypeText(0xFFFFFFFFu), "不明");
}

TEST_F(QueryDriveTest, CdfsNoteWhenTheFileSystemNameBeginsWithCdfs)
{
    // The match is on the first four characters and minds case: CDFSX counts, while CDF is too
    // short and cdfs differs.
    const std::pair<const char*, bool> cases[] = {
        {"CDFS", true}, {"CDFSX", true}, {"CDF", false}, {"cdfs", false}, {"UDF", false}};
    for (const auto& [name, noted] : cases) {
        FixedDrive drive = SystemDrive();
        drive.Volume->FileSystem = name;
        Use({{'E', drive}});
        QueryDrive("E:", output);
        EXPECT_EQ(DriveReport.CdfsNoteText, noted ? "ファイルシステムCDFSの空きは表示できません" : "") << name;
        EXPECT_EQ(output.DriveCaption, "ドラィブE");
    }
}

TEST_F(QueryDriveTest, LabelAndFileSystemNameAreKeptExact)
{
    // The record keeps what the volume holds, controls and bidirectional overrides too: the JSON
    // gives them to programs exactly, and whoever shows them to a person makes them printable.
    FixedDrive drive = SystemDrive();
    // The literal is split because a hex escape takes in as many hex digits as follow: joined,
    // \x9B and 31 would be read as one escape too large for a char.
    drive.Volume->Label = "A\x1b[2J\xC2\x9B"
                          "31m\x7F\u202E";
    drive.Volume->FileSystem = "fuse.\xC2\x85x";
    Use({{'C', drive}});
    QueryDrive("C:", output);
    EXPECT_EQ(DriveReport.VolumeLabelText, "A\x1b[2J\xC2\x9B"
                                           "31m\x7F\u202E");
    EXPECT_EQ(DriveReport.FileSystemText, "fuse.\xC2\x85x");
}

TEST_F(QueryDriveTest, EmptyVolumeShowsZeroEverywhere)
{
    FixedDrive drive = SystemDrive();
    drive.Volume->Label = "";
    // The counts are there and are zero, unlike a reset Space, for which the service fails.
    drive.Space = DriveSpace{};
    Use({{'C', drive}});
    QueryDrive("C:", output);
    EXPECT_EQ(DriveReport.VolumeLabelText, "");
    EXPECT_EQ(DriveReport.UsedSize + DriveReport.FreeSize + DriveReport.TotalSize, 0.0);
    EXPECT_EQ(output.UsedBytes, "0　バイト");
    EXPECT_EQ(output.FreeBytes, "0　バイト");
    EXPECT_EQ(output.TotalBytes, "0　バイト");
    EXPECT_EQ(DriveReport.UsedUnitText + DriveReport.FreeUnitText + DriveReport.TotalUnitText, "0KB0KB0KB");
}

TEST_F(QueryDriveTest, FailedGeometryAndByteCountsReadAsZeroNotAsThePreviousDrive)
{
    FixedDrive broken = SystemDrive();
    // An empty Geometry or Space makes its service fail while the volume itself can still be read.
    broken.Geometry.reset();
    broken.Space.reset();
    Use({{'C', SystemDrive()}, {'D', broken}});
    // C: goes first so that a value left over would be seen, such as 19,535,599 clusters in place
    // of 0.
    QueryDrive("C:", output);
    QueryDrive("D:", output);

    // Validity depends on the volume information alone; the two failed counts do not clear it and
    // do not ask for the focus.
    EXPECT_TRUE(DriveReport.VolumeValid);
    EXPECT_EQ(DriveReport.SectorsPerClusterText, "0");
    EXPECT_EQ(DriveReport.BytesPerSectorText, "0");
    EXPECT_EQ(DriveReport.ClusterCountText, "0");
    EXPECT_EQ(DriveReport.FreeBytesAvailable, 0u);
    EXPECT_EQ(DriveReport.TotalBytes, 0u);
    EXPECT_EQ(output.TotalBytes, "0　バイト");
    EXPECT_EQ(DriveReport.TotalUnitText, "0KB");
}

TEST_F(QueryDriveTest, MoreFreeThanTotalLeavesTheUsedSizeAtZero)
{
    FixedDrive drive = SystemDrive();
    // Subtracted as unsigned 64-bit numbers, 4000 - 5000 would wrap to 18,446,744,073,709,550,616,
    // so the used size has to stop at zero. The free count is shown as reported, even above the
    // total.
    drive.Space = DriveSpace{.FreeBytesAvailable = 5000, .TotalBytes = 4000, .TotalFreeBytes = 5000};
    Use({{'C', drive}});
    QueryDrive("C:", output);
    EXPECT_EQ(DriveReport.UsedSize, 0.0);
    EXPECT_EQ(output.UsedBytes, "0　バイト");
    EXPECT_EQ(DriveReport.UsedUnitText, "0KB");
    EXPECT_EQ(output.FreeBytes, "5,000　バイト");
}

TEST_F(QueryDriveTest, HugeVolumesKeepEveryDigit)
{
    FixedDrive drive = SystemDrive();
    // The total is 2^64 - 1 and the free part 2^62, both beyond the whole numbers a double holds
    // one by one, so texts made from doubles would miss the last digits.
    drive.Space =
        DriveSpace{.FreeBytesAvailable = 1ull << 62, .TotalBytes = 18446744073709551615ull, .TotalFreeBytes = 0};
    // 2^31 clusters: read as a signed 32-bit number this would be negative.
    drive.Geometry->TotalClusters = 2147483648u;
    Use({{'C', drive}});
    QueryDrive("C:", output);
    EXPECT_EQ(output.TotalBytes, "18,446,744,073,709,551,615　バイト");
    EXPECT_EQ(output.FreeBytes, "4,611,686,018,427,387,904　バイト");
    EXPECT_EQ(output.UsedBytes, "13,835,058,055,282,163,711　バイト");
    EXPECT_EQ(DriveReport.TotalUnitText, "17,59EB");
    EXPECT_EQ(DriveReport.ClusterCountText, "2,147,483,648");
}

// Above 2^53 a double skips whole bytes: the byte texts come from the 64-bit counts, the sizes and
// their unit texts from the doubles as before.
TEST_F(QueryDriveTest, ByteTextsAboveTwoToThe53AreTheExactCounts)
{
    // The first whole number a double cannot hold: converted, it becomes 9,007,199,254,740,992.
    constexpr std::uint64_t Beyond53 = (1ull << 53) + 1;
    constexpr std::uint64_t Max64 = 18446744073709551615ull;
    const struct {
        std::uint64_t Free, Total;
        const char *Used, *FreeText, *TotalText;
    } cases[] = {
        {0, Beyond53, "9,007,199,254,740,993", "0", "9,007,199,254,740,993"},
        {1, Beyond53, "9,007,199,254,740,992", "1", "9,007,199,254,740,993"},
        {Beyond53, Beyond53, "0", "9,007,199,254,740,993", "9,007,199,254,740,993"},
        {Beyond53, Max64, "18,437,736,874,454,810,622", "9,007,199,254,740,993", "18,446,744,073,709,551,615"},
        {1, Max64, "18,446,744,073,709,551,614", "1", "18,446,744,073,709,551,615"},
        {Max64, Max64, "0", "18,446,744,073,709,551,615", "18,446,744,073,709,551,615"},
        {Max64, Beyond53, "0", "18,446,744,073,709,551,615", "9,007,199,254,740,993"}, // free above total
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FreeText + std::string(" free of ") + c.TotalText);
        FixedDrive drive = SystemDrive();
        drive.Space = DriveSpace{.FreeBytesAvailable = c.Free, .TotalBytes = c.Total, .TotalFreeBytes = c.Free};
        Use({{'C', drive}});
        QueryDrive("C:", output);
        EXPECT_EQ(output.UsedBytes, c.Used + std::string("　バイト"));
        EXPECT_EQ(output.FreeBytes, c.FreeText + std::string("　バイト"));
        EXPECT_EQ(output.TotalBytes, c.TotalText + std::string("　バイト"));
        EXPECT_EQ(DriveReport.TotalSize, static_cast<double>(c.Total));
        // The difference of two rounded doubles, which can part from the exact text. With 1 byte
        // free of 2^53 + 1 the double gives 9,007,199,254,740,991, while the byte text ends in
        // 992.
        EXPECT_EQ(DriveReport.UsedSize, std::max(0.0, static_cast<double>(c.Total) - static_cast<double>(c.Free)));
        // Compared with the text for the record's own double, which ties the two fields together
        // whatever the rounding did.
        EXPECT_EQ(DriveReport.UsedUnitText, SizeUnitText(DriveReport.UsedSize));
        EXPECT_EQ(DriveReport.TotalUnitText, SizeUnitText(DriveReport.TotalSize));
    }
}

} // namespace
