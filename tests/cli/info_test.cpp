// info FILE on a table of good and bad files: exit code, reason, and the JSON read back.
#include "tests/cli/CliFixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct InfoCase {
    const char* name;
    ImageBuilder image;
    long cutTo;  // bytes of the file kept; -1 keeps it whole
    int exitCode;
    const char* verdict;  // the last line of the report
    const char* problem;  // JSON "problem", or null
};

void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoOnFiles : public CliTest, public testing::WithParamInterface<InfoCase> {
protected:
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
    EXPECT_NE(out.find(std::string("\nImage check: ") + GetParam().verdict + "\n"), std::string::npos) << out;
    EXPECT_EQ(Err(), "");
}

TEST_P(InfoOnFiles, JsonReadsBackAsTheFileIs)
{
    const auto path = Write();
    EXPECT_EQ(Run({"info", "--json", path.string()}), GetParam().exitCode);
    const json document = json::parse(Out());
    EXPECT_EQ(document.at("file"), path.string());
    EXPECT_EQ(document.at("fileSize"), std::filesystem::file_size(path));
    EXPECT_EQ(document.at("accepted"), GetParam().exitCode == 0);
    if (GetParam().problem == nullptr) {
        EXPECT_TRUE(document.at("problem").is_null());
        EXPECT_TRUE(document.at("reason").is_null());
    } else {
        EXPECT_EQ(document.at("problem"), GetParam().problem);
        EXPECT_EQ("refused: " + document.at("reason").get<std::string>(), GetParam().verdict);
    }
    if (document.at("imageLength").is_number()) {
        const auto record = GetParam().image.Record();
        EXPECT_EQ(document.at("infoOffset"), GetParam().image.InfoOffset());
        EXPECT_EQ(document.at("versionWord"), record[0] | record[1] << 8 | record[2] << 16 | record[3] << 24);
        EXPECT_EQ(document.at("loadAddress"), 0x08004000u);
    }
}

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

TEST_F(Info, AFileThatCannotBeOpenedExits5WithTheWindowsMessage)
{
    const auto path = root.Path() / "absent.dat";
    EXPECT_EQ(Run({"info", path.string()}), 5);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "Open file error! Please check the file!\n");
    EXPECT_EQ(Run({"info", "--json", path.string()}), 5);
    EXPECT_EQ(json::parse(Out()).at("problem"), "cannot-open");
}

TEST_F(Info, TheReasonIsInTheUsersLanguage)
{
    const ScopedLanguage chinese("zh_CN.UTF-8");
    const auto path = root.Write("empty.dat", {});
    EXPECT_EQ(Run({"info", path.string()}), 5);
    EXPECT_NE(Out().find("固件检查: 未通过: 文件为空。\n"), std::string::npos) << Out();
}

}  // namespace
