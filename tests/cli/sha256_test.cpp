// The image's fingerprint: the system's SHA-256 against the standard's test vectors, and what
// info shows of it.
#include "cli/Sha256.h"
#include "tests/cli/CliFixture.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Vector {
    const char* name;
    std::string message;
    std::size_t repeat;
    const char* digest;
};

void PrintTo(const Vector& v, std::ostream* os)
{
    *os << v.name;
}

class Sha256Vectors : public testing::TestWithParam<Vector> {};

// Fed in pieces of every size from 1 byte on, so no block boundary is passed at the same place.
TEST_P(Sha256Vectors, GivesTheStandardsDigest)
{
    CSha256 hash;
    std::string whole;
    for (std::size_t i = 0; i < GetParam().repeat; ++i)
        whole += GetParam().message;
    std::size_t piece = 1;
    for (std::size_t at = 0; at < whole.size(); at += piece, ++piece)
        hash.Update(reinterpret_cast<const std::uint8_t*>(whole.data()) + at, std::min(piece, whole.size() - at));
    const auto digest = hash.Finish();
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(HexDigest(*digest), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Vectors,
    testing::Values(Vector{"Empty", "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    Vector{"Abc", "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    Vector{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
                           "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                    Vector{"MillionAs", "a", 1000000,
                           "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return std::string(info.param.name); });

class InfoFingerprint : public CliTest {};

// A file that fails the image check still has a fingerprint; one that cannot be read has none.
TEST_F(InfoFingerprint, InfoShowsTheFilesSha256)
{
    const auto file = root.Write("abc.dat", Bytes{'a', 'b', 'c'});
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Run({"info", file.string()}), 5);
    EXPECT_NE(Out().find("\nSHA-256: " + abc + "\n"), std::string::npos) << Out();
    EXPECT_EQ(Run({"info", "--json", file.string()}), 5);
    EXPECT_EQ(nlohmann::json::parse(Out())["sha256"], abc);
    EXPECT_EQ(Run({"info", "--json", (root.Path() / "missing.dat").string()}), 5);
    EXPECT_TRUE(nlohmann::json::parse(Out())["sha256"].is_null());
}

#ifndef _WIN32
// The same digest as sha256sum prints for a whole image.
TEST_F(InfoFingerprint, InfoPrintsWhatSha256sumPrints)
{
    const auto file = WriteImage(PatternBytes(100000, 7));
    std::string printed;
    if (FILE* pipe = popen(("sha256sum '" + file.string() + "'").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            printed += buffer;
        pclose(pipe);
    }
    if (printed.size() < 64)
        GTEST_SKIP() << "sha256sum is not there to compare with";
    EXPECT_EQ(Run({"info", file.string()}), 0);
    EXPECT_NE(Out().find("\nSHA-256: " + printed.substr(0, 64) + "\n"), std::string::npos) << Out();
}
#endif

}  // namespace
