// info FILE on a table of good and bad files: exit code, reason, and the JSON read back.
#include "tests/cli/CliFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using nlohmann::json;

// The exit code, the verdict and the problem describe one result and have to agree: 0 goes with
// "passed" and null, 5 with "refused: " plus the reason and a problem code.
struct InfoCase {
    const char* name;
    ImageBuilder image;
    long cutTo;  // bytes of the file kept; -1 keeps it whole
    int exitCode;
    const char* verdict;  // the last line of the report
    const char* problem;  // JSON "problem", or null
};

// Makes a failure name the case; without it googletest would dump the struct's bytes, builder and
// pointers included.
void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoOnFiles : public CliTest, public testing::WithParamInterface<InfoCase> {
protected:
    // Writes the case's image, shortened if asked. cutTo must not exceed the built size, since
    // resize would then add zero bytes instead of cutting.
    std::filesystem::path Write()
    {
        auto bytes = GetParam().image.Bytes();
        if (GetParam().cutTo >= 0)
            bytes.resize(static_cast<std::size_t>(GetParam().cutTo));
        return root.Write("image.dat", bytes);
    }
};

TEST_P(InfoOnFiles, ReportsTheVerdictAndItsReason)
{
    const auto path = Write();
    EXPECT_EQ(Run({"info", path.string()}), GetParam().exitCode);
    const std::string out = Out();
    EXPECT_EQ(out.substr(0, out.find('\n')), "File: " + path.string());
    // The newlines on both sides make this match a whole line, so a verdict with more text after
    // it does not pass.
    EXPECT_NE(out.find(std::string("\nImage check: ") + GetParam().verdict + "\n"), std::string::npos) << out;
    EXPECT_EQ(Err(), "");
}

TEST_P(InfoOnFiles, JsonReadsBackAsTheFileIs)
{
    const auto path = Write();
    EXPECT_EQ(Run({"info", "--json", path.string()}), GetParam().exitCode);
    const json document = json::parse(Out());
    EXPECT_EQ(document.at("format"), 1);
    EXPECT_EQ(document.at("file"), path.string());
    EXPECT_EQ(document.at("fileSize"), std::filesystem::file_size(path));
    EXPECT_EQ(document.at("holdsText"), false);
    // The accepted field and the exit code have to tell the same story.
    EXPECT_EQ(document.at("accepted"), GetParam().exitCode == 0);
    if (GetParam().problem == nullptr) {
        EXPECT_TRUE(document.at("problem").is_null());
        EXPECT_TRUE(document.at("reason").is_null());
    } else {
        EXPECT_EQ(document.at("problem"), GetParam().problem);
        // The JSON reason is the report's verdict without its "refused: ", so one table entry
        // serves both forms.
        EXPECT_EQ("refused: " + document.at("reason").get<std::string>(), GetParam().verdict);
    }
    // A file that ends before its record has no image length to give, and the fields taken from
    // the record are then not compared.
    if (document.at("imageLength").is_number()) {
        const auto record = GetParam().image.Record();
        EXPECT_EQ(document.at("infoOffset"), GetParam().image.InfoOffset());
        // The first four bytes of the record are the version word, lowest byte first: 05 01 03 00
        // gives 0x00030105, whose third byte, 3, is the beta number.
        EXPECT_EQ(document.at("versionWord"), record[0] | record[1] << 8 | record[2] << 16 | record[3] << 24);
        EXPECT_EQ(document.at("loadAddress"), 0x08004000u);
        EXPECT_EQ(document.at("beta"), record[2]);
    }
}

// The cuts follow the layout: a 16-byte header, then a 28-byte record at offset 512 when no body
// length is set, then the payload. 12 ends inside the header and 530 inside the record (512 to
// 539); 512 + 28 + 999 is one byte short of a 1000-byte payload. Bytes after the payload are
// accepted, as the five-byte trailer shows.
const InfoCase InfoCases[] = {
    {"Whole", ImageBuilder().Version(205).Payload(PatternBytes(1000)), -1, 0, "passed", nullptr},
    {"BetaWithTrailer",
     ImageBuilder().BodyLength(0x0180).Version(0x00030105).Payload(PatternBytes(64)).Trailer(PatternBytes(5)), -1, 0,
     "passed", nullptr},
    {"Empty", ImageBuilder().Payload(PatternBytes(10)), 0, 5, "refused: The file is empty.", "empty"},
    {"EndsInsideTheHeader", ImageBuilder().Payload(PatternBytes(10)), 12, 5,
     "refused: The file ends inside its 16-byte header.", "header-cut-short"},
    {"EndsInsideTheRecord", ImageBuilder().Payload(PatternBytes(10)), 530, 5,
     "refused: The file ends before the end of its firmware record.", "record-outside-file"},
    {"ImageLengthZero", ImageBuilder().StatedLength(0).Trailer(PatternBytes(64)), -1, 5,
     "refused: The firmware record states an image length of 0.", "no-payload"},
    {"PayloadCutShort", ImageBuilder().Payload(PatternBytes(1000)), 512 + 28 + 999, 5,
     "refused: The file ends before the end of its firmware image.", "payload-cut-short"},
};

INSTANTIATE_TEST_SUITE_P(Files, InfoOnFiles, testing::ValuesIn(InfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Info : public CliTest {};

TEST_F(Info, ShowsTheFieldsOfTheImage)
{
    // The record starts 512 bytes after the body length: 384 + 512 = 896. With 28 bytes of record
    // and 70 of payload the file is 994 bytes. The low half of the version, 0x0105, is 261 and is
    // shown as V2.61; the 3 above it is shown as Beta3. The hash covers the whole file, so a
    // change to the builder or the pattern changes it too.
    const auto path =
        root.Write("beta.dat", ImageBuilder().BodyLength(0x0180).Version(0x00030105).Payload(PatternBytes(70)).Bytes());
    EXPECT_EQ(Run({"info", path.string()}), 0);
    EXPECT_EQ(Out(), "File: " + path.string()
                         + "\n"
                           "File size: 994 bytes\n"
                           "SHA-256: 4e2c186d9120aa082e5aee70160cb7364d4fa11ebf8f659607d6c552d7eb9e3f\n"
                           "BodyLength: 384\n"
                           "InfoOffset: 896\n"
                           "Version: 0x00030105  V2.61  Beta3\n"
                           "LoadAddress: 0x08004000\n"
                           "ImageLength: 70\n"
                           "Image check: passed\n");
}

// make is called inside the test, because the temporary folder does not exist when the cases are
// listed. Its lambdas capture nothing, which lets them convert to a plain function pointer.
struct UnopenableCase {
    const char* name;
    std::filesystem::path (*make)(const TempFolder& root);
    const char* why;  // after the path on the second line, and the JSON reason
};

void PrintTo(const UnopenableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnopenableFile : public CliTest, public testing::WithParamInterface<UnopenableCase> {};

// The windows' message, then the path and why on a line of their own; the JSON says null where
// nothing could be read.
TEST_P(UnopenableFile, IsNamedWithTheReasonAndExits5)
{
    // Called once, so both runs below see the same file; making the pipe a second time at the same
    // path would fail.
    const std::filesystem::path path = GetParam().make(root);
    EXPECT_EQ(Run({"info", path.string()}), 5);
    EXPECT_EQ(Out(), "");
    // The path and the reason are on the second line, so the first stays the same for each case.
    EXPECT_EQ(Err(), "Open file error! Please check the file!\n" + path.string() + ": " + GetParam().why + "\n");

    EXPECT_EQ(Run({"info", "--json", path.string()}), 5);
    const json document = json::parse(Out());
    EXPECT_EQ(document.at("file"), path.string());
    EXPECT_TRUE(document.at("fileSize").is_null());
    EXPECT_TRUE(document.at("holdsText").is_null());
    EXPECT_EQ(document.at("problem"), "cannot-open");
    EXPECT_EQ(document.at("reason"), GetParam().why);
}

// A function rather than an array, so that the cases for device nodes and pipes can be added only
// where the system has them.
std::vector<UnopenableCase> UnopenableCases()
{
    std::vector<UnopenableCase> cases{
        {"Missing", [](const TempFolder& root) { return root.Path() / "absent.dat"; }, "No such file or directory"},
        {"Folder",
         [](const TempFolder& root) {
             std::filesystem::create_directories(root.Path() / "folder.dat");
             return root.Path() / "folder.dat";
         },
         "it is a folder, not a file"},
    };
#ifndef _WIN32
    cases.push_back({"DeviceNode", [](const TempFolder&) { return std::filesystem::path("/dev/null"); },
                     "it is a device, not a file"});
    cases.push_back({"Fifo",
                     [](const TempFolder& root) {
                         const auto fifo = root.Path() / "pipe.dat";
                         // EXPECT and not ASSERT, because an ASSERT returns without a value and
                         // cannot be used in a function that returns a path. Nothing writes to
                         // this pipe, so a command that opened it with a blocking read would hang
                         // here.
                         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                         return fifo;
                     },
                     "it is a named pipe (FIFO), not a file"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, UnopenableFile, testing::ValuesIn(UnopenableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A name that is no UTF-8 (as unzipping an archive from elsewhere leaves it) is the file's own:
// it opens, and is shown with a replacement character.
TEST_F(Info, AFileNameThatIsNoUtf8OpensAsItIs)
{
    // A hexadecimal escape runs on as long as hexadecimal digits follow; here the t and the dot
    // end the two escapes.
    const std::string name = "firmware-\xC9t\xE9.dat";  // Latin-1 bytes
    const auto bytes = ImageBuilder().Version(205).Payload(PatternBytes(100)).Bytes();
    const std::filesystem::path path = root.Path() / name;
    // The stream is a temporary, so the file is written out and closed before the next statement
    // looks at it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Run({"info", path.string()}), 0) << Err();
    // C9 and E9 each start a longer UTF-8 sequence, but t and the dot cannot continue one. Each
    // byte therefore becomes one replacement character, and the letters around them stay.
    EXPECT_EQ(Out().substr(0, Out().find('\n')), "File: " + root.Path().string() + "/firmware-\uFFFDt\uFFFD.dat");
    EXPECT_NE(Out().find("Image check: passed"), std::string::npos) << Out();
}
#endif

// A text file is said to be one before its bytes are shown as header fields.
TEST_F(Info, AFileOfTextIsSaidToBeNoImage)
{
    // At 67 bytes the text is longer than the 16-byte header, so there are bytes to show as header
    // fields.
    const std::string text = "# Release notes\nThis firmware fixes the pairing of the controller.\n";
    const auto path = root.Write("notes.dat", std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(Run({"info", path.string()}), 5);
    const std::string out = Out();
    const std::string said = "The file holds text, not a firmware image: the fields below only show what its bytes "
                             "would mean.\n";
    ASSERT_NE(out.find(said), std::string::npos) << out;
    // The order matters to the reader: the warning has to come before the first field it speaks
    // of.
    EXPECT_LT(out.find(said), out.find("BodyLength:"));
    EXPECT_EQ(Run({"info", "--json", path.string()}), 5);
    EXPECT_EQ(json::parse(Out()).at("holdsText"), true);
}

TEST_F(Info, TheReasonIsInTheUsersLanguage)
{
    const ScopedLanguage chinese("zh_CN.UTF-8");
    const auto path = root.Write("empty.dat", {});
    EXPECT_EQ(Run({"info", path.string()}), 5);
    // The label and the reason are both translated, and the newline pins the end of the line.
    EXPECT_NE(Out().find("固件检查: 未通过: 文件为空。\n"), std::string::npos) << Out();
}

}  // namespace
