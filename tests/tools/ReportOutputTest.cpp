// driveusage-report as a shell runs it, with its standard output on a full device, on a file system
// that fills up, and on a pipe whose reader has gone. The full file system is a small RAM disk in a
// private mount namespace; that case needs root and says it was skipped elsewhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string NamespaceProblem;

struct Outcome {
    bool Exited = false;
    int Status = -1; // the exit status, or the signal that ended the run
    std::string Err;
};

// Runs driveusage-report with stdoutFd as its standard output and collects its standard error.
Outcome RunReport(const std::vector<std::string>& arguments, int stdoutFd, bool ignoreSigpipe = false)
{
    int errPipe[2];
    if (pipe(errPipe) != 0)
        throw std::runtime_error(std::strerror(errno));
    const pid_t child = fork();
    if (child == 0) {
        dup2(stdoutFd, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        close(errPipe[1]);
        // An ignored SIGPIPE stays ignored across exec, as under a shell or service that ignores it.
        std::signal(SIGPIPE, ignoreSigpipe ? SIG_IGN : SIG_DFL);
        std::vector<char*> argv{const_cast<char*>(REPORT_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(REPORT_PROGRAM, argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        outcome.Err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.Exited = WIFEXITED(status);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

// A drive table of 24 drives, whose JSON report runs to about 15 KB.
std::filesystem::path ManyDrivesTable(const std::filesystem::path& folder)
{
    const auto path = folder / "many-drives.json";
    std::ofstream table(path);
    table << R"({"drives": [)";
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        table << (letter == 'C' ? "" : ",") << R"({"letter": ")" << letter << R"(", "type": 3,
            "volume": {"label": "DATA", "serial": 1, "maxComponentLength": 255, "fileSystem": "NTFS"},
            "geometry": {"sectorsPerCluster": 8, "bytesPerSector": 512, "freeClusters": 1, "totalClusters": 2},
            "space": {"freeBytesAvailable": 4096, "totalBytes": 8192, "totalFreeBytes": 4096}})";
    }
    table << "]}\n";
    return path;
}

class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/driveusage-output-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        Table = ManyDrivesTable(Folder).string();
    }

    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::string Table;
};

TEST_F(ReportOutput, AFullDeviceIsAWriteErrorWithStatusOne)
{
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0) << std::strerror(errno);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--drives", Table}, {"--json", "--drives", Table}, {"--help"}}) {
        const Outcome outcome = RunReport(arguments, full);
        EXPECT_TRUE(outcome.Exited) << arguments.front();
        EXPECT_EQ(outcome.Status, 1) << arguments.front();
        EXPECT_EQ(outcome.Err, "driveusage-report: write error: No space left on device\n");
    }
    // A refused command line wrote nothing, so its own status and message stand.
    const Outcome refused = RunReport({"--drives", (Folder / "missing.json").string()}, full);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err.find("write error"), std::string::npos) << refused.Err;
    close(full);
}

TEST_F(ReportOutput, AReportThatArrivesWholeEndsWithStatusZero)
{
    const auto path = Folder / "out.json";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const Outcome outcome = RunReport({"--json", "--drives", Table}, file);
    close(file);
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Err, "");
    EXPECT_GT(std::filesystem::file_size(path), 8192u);
}

TEST_F(ReportOutput, AFileSystemThatFillsUpIsAWriteError)
{
    if (!NamespaceProblem.empty())
        GTEST_SKIP() << "skipped: " << NamespaceProblem;
    const auto disk = Folder / "disk";
    std::filesystem::create_directory(disk);
    ASSERT_EQ(mount("driveusage-full", disk.c_str(), "tmpfs", 0, "size=4k"), 0) << std::strerror(errno);
    const int file = open((disk / "out.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const Outcome outcome = RunReport({"--json", "--drives", Table}, file);
    close(file);
    umount2(disk.c_str(), MNT_DETACH);
    EXPECT_TRUE(outcome.Exited);
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Err, "driveusage-report: write error: No space left on device\n");
}

TEST_F(ReportOutput, AClosedPipeEndsTheRunQuietly)
{
    for (const bool ignoreSigpipe : {false, true}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        close(out[0]); // the reader has gone, as after `| head -n 1`
        const Outcome outcome = RunReport({"--drives", Table}, out[1], ignoreSigpipe);
        close(out[1]);
        EXPECT_EQ(outcome.Err, "") << "SIGPIPE ignored: " << ignoreSigpipe;
        if (ignoreSigpipe) {
            EXPECT_TRUE(outcome.Exited);
            EXPECT_EQ(outcome.Status, 1);
        } else {
            EXPECT_FALSE(outcome.Exited);
            EXPECT_EQ(outcome.Status, SIGPIPE);
        }
    }
}

// A watch ignores SIGPIPE itself: a reader gone is how a watch into a pipe ends, with status 0 and
// nothing said; any other failed write ends it as it ends the single report.
TEST_F(ReportOutput, AWatchEndsQuietlyOnAClosedPipeAndSaysAWriteError)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--watch", "--drives", Table}, {"--json", "--watch=0.1", "--drives", Table}}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        close(out[0]);
        const Outcome closed = RunReport(arguments, out[1]);
        close(out[1]);
        EXPECT_TRUE(closed.Exited) << arguments[1];
        EXPECT_EQ(closed.Status, 0) << arguments[1];
        EXPECT_EQ(closed.Err, "") << arguments[1];

        const int full = open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0) << std::strerror(errno);
        const Outcome failed = RunReport(arguments, full);
        close(full);
        EXPECT_TRUE(failed.Exited) << arguments[1];
        EXPECT_EQ(failed.Status, 1) << arguments[1];
        EXPECT_EQ(failed.Err, "driveusage-report: write error: No space left on device\n") << arguments[1];
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (geteuid() != 0)
        NamespaceProblem = "needs root to mount a small file system in a private mount namespace";
    else if (unshare(CLONE_NEWNS) != 0)
        NamespaceProblem = std::string("cannot enter a private mount namespace: ") + std::strerror(errno);
    else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        NamespaceProblem = std::string("cannot make the mounts private: ") + std::strerror(errno);
    return RUN_ALL_TESTS();
}
