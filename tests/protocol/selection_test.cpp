// The update context's reset, the image selection with every way it can end, and the image
// check.
#include "app/VersionText.h"
#include "common/Texts.h"
#include "protocol/Frames.h"
#include "tests/protocol/ReceiverFixture.h"

#include "common/WidePath.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <future>

namespace {

TEST_F(ReceiverFixture, ResetStartsWithNothingOpenAndNoUpdateRunning)
{
    CUpdateEngine fresh{hid, user};
    EXPECT_EQ(fresh.Context().UpdateState, StateNotInitialised);
    EXPECT_EQ(fresh.Context().ImageTotal, 0u);
    EXPECT_EQ(fresh.Context().InfoOffset, 0u);

    auto& c = fresh.Context();
    c.m_ImagePath = L"kept.dat";
    c.m_ImageFile.reset(std::tmpfile());
    c.m_SentBytes = 77;
    c.m_FirmwareInfo.Version = 5;
    c.m_Chunk.fill(0xAA);
    fresh.ResetUpdateContext();
    EXPECT_FALSE(c.m_ImageFile);
    EXPECT_EQ(c.m_SentBytes, 0u);
    EXPECT_EQ(c.m_FirmwareInfo.Version, 0u);
    EXPECT_EQ(c.m_Chunk, (std::array<std::uint8_t, ChunkSize>{}));
    EXPECT_EQ(c.UpdateState, StateIdle);
    EXPECT_EQ(c.StopFlag, 1u);
    EXPECT_EQ(c.LoopSentinel, VersionQueryPending);
    EXPECT_EQ(c.m_ImagePath, L"kept.dat");
}

// A ready status before the dialog has initialised does nothing at all.
TEST_F(ReceiverFixture, ReadyBeforeInitialisationIsIgnored)
{
    CUpdateEngine fresh{hid, user};
    const std::uint8_t ready[11] = {0x00, 0x16, 0x07, 0x00, 0x14};
    fresh.DispatchReply(TransportCode, ready);
    EXPECT_TRUE(user.Calls().empty());
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

// A user's folder named beyond ASCII reaches the chooser intact; the standard library's own
// wide conversion would throw there and end the worker.
TEST_F(ReceiverFixture, ChooserStartsInACurrentFolderNamedBeyondAscii)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path named = folder.Path() / std::u8string(u8"固件 V2");
    std::filesystem::create_directory(named);
    std::filesystem::current_path(named);
    user.QueueChooserCancel();
    const int selected = engine.SelectImage(TransportCode);
    std::filesystem::current_path(previous);

    EXPECT_EQ(selected, 0);
    const auto chooser = user.CallsOf(UiCall::ChooseFile);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(WideFromPath(PathFromWide(chooser[0].folder).value_or("").filename()), L"固件 V2");
}

TEST_F(ReceiverFixture, ConfirmedSelectionSendsTheRecordAndStartsTheStream)
{
    const ImageBuilder image = ImageBuilder().BodyLength(0x0180).Version(0x00030105).Payload(PatternBytes(64));
    const auto path = ChooseImage(image);

    ASSERT_EQ(engine.SelectImage(TransportCode), 1);

    const auto chooser = user.CallsOf(UiCall::ChooseFile);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0].text, LoadText(TextFileType) + L"(*.dat)");
    EXPECT_EQ(chooser[0].detail, L"*.dat");
    EXPECT_EQ(chooser[0].folder, std::filesystem::current_path().wstring());
    const auto prompts = user.CallsOf(UiCall::Prompt);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, ConfirmationText(DecodeFirmwareInfo(image.Record().data())));
    EXPECT_EQ(prompts[0].value, PromptFormOkCancel);

    EXPECT_EQ(Context().m_ImagePath, path);
    EXPECT_EQ(Context().InfoOffset, 896u);
    EXPECT_EQ(Context().m_FirmwareInfo.ImageLength, 64u);
    EXPECT_EQ(Context().UpdateState, StateImageChosen);
    EXPECT_EQ(hid.ReadTimeout(), 10u);
    ASSERT_TRUE(receiver->FirmwareInfo());
    Bytes sent = *receiver->FirmwareInfo();
    for (int word = 0; word < 4; ++word)  // back to the file's byte order
        std::reverse(sent.begin() + 4 * word, sent.begin() + 4 * word + 4);
    const auto record = image.Record();
    EXPECT_EQ(sent, Bytes(record.begin(), record.end()));
}

// Every way the selection can end without a confirmed image: what the user saw and what the
// context holds afterwards. Nothing reaches the receiver in any of them.
enum class Answer { CancelChooser, Choose, ChooseTooLongPath };

struct CancelCase {
    const char* name;
    Answer answer;
    std::size_t fileBytes = 0;  // the image's first bytes that are written; 0: no file at all
    int confirmation = 1;  // the prompt's answer (when it is shown)
    bool openErrorShown = false;  // text 17
    bool confirmationShown = false;
    bool pathChanged = false;
    bool recordRead = false;  // InfoOffset and m_FirmwareInfo describe the chosen file
};

class SelectionEnds : public ReceiverFixture, public testing::WithParamInterface<CancelCase> {};

TEST_P(SelectionEnds, WithoutTouchingTheReceiver)
{
    const CancelCase& p = GetParam();
    const ImageBuilder image = ImageBuilder().BodyLength(3).Version(0x64).Payload(PatternBytes(40));
    const Bytes bytes = image.Bytes();
    std::wstring path = (folder.Path() / "chosen.dat").wstring();
    if (p.fileBytes > 0)
        folder.Write("chosen.dat",
                     Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(p.fileBytes, bytes.size()))));
    if (p.answer == Answer::ChooseTooLongPath)
        path = folder.Path().wstring() + L"/" + std::wstring(1100, L'x') + L".dat";
    if (p.answer == Answer::CancelChooser)
        user.QueueChooserCancel();
    else
        user.QueueChosenFile(path);
    user.QueuePromptAnswer(p.openErrorShown ? 1 : p.confirmation);

    Context().m_ImagePath = L"earlier.dat";
    Context().InfoOffset = 7;
    Context().m_SentBytes = 99;

    EXPECT_EQ(engine.SelectImage(TransportCode), 0);

    const auto prompts = user.CallsOf(UiCall::Prompt);
    ASSERT_EQ(prompts.size(), (p.openErrorShown || p.confirmationShown) ? 1u : 0u);
    if (p.openErrorShown) {
        EXPECT_EQ(prompts[0].text, LoadText(TextOpenFileError));
        EXPECT_EQ(prompts[0].value, PromptFormOkOnly);
    }
    if (p.confirmationShown) {
        EXPECT_EQ(prompts[0].value, PromptFormOkCancel);
    }
    EXPECT_TRUE(user.CallsOf(UiCall::MessageBox).empty());
    EXPECT_EQ(Context().m_ImagePath, p.pathChanged ? path : L"earlier.dat");
    EXPECT_EQ(Context().InfoOffset, p.recordRead ? image.InfoOffset() : 7u);
    EXPECT_EQ(Context().m_SentBytes, p.recordRead ? 0u : 99u);
    if (p.recordRead) {
        EXPECT_EQ(Context().m_FirmwareInfo.ImageLength, 40u);
    }
    EXPECT_EQ(Context().UpdateState, StateIdle);
    EXPECT_EQ(hid.ReadTimeout(), 1u);
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

const CancelCase CancelCases[] = {
    {.name = "ChooserCancelled", .answer = Answer::CancelChooser},
    {.name = "FileMissing", .answer = Answer::Choose, .openErrorShown = true, .pathChanged = true},
    {.name = "PathTooLongForTheSystem",
     .answer = Answer::ChooseTooLongPath,
     .openErrorShown = true,
     .pathChanged = true},
    {.name = "FileShorterThanItsHeader",
     .answer = Answer::Choose,
     .fileBytes = 10,
     .openErrorShown = true,
     .pathChanged = true},
    {.name = "FileEndsInsideTheRecord",
     .answer = Answer::Choose,
     .fileBytes = 3 + 512 + 20,
     .openErrorShown = true,
     .pathChanged = true},
    {.name = "ConfirmationCancelled",
     .answer = Answer::Choose,
     .fileBytes = 10000,
     .confirmation = 2,
     .confirmationShown = true,
     .pathChanged = true,
     .recordRead = true},
    {.name = "ConfirmationCouldNotBeShown",
     .answer = Answer::Choose,
     .fileBytes = 10000,
     .confirmation = -1,
     .confirmationShown = true,
     .pathChanged = true,
     .recordRead = true},
};

INSTANTIATE_TEST_SUITE_P(Steps, SelectionEnds, testing::ValuesIn(CancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chosen ".dat" that is no regular file is refused with the open error, at once: a FIFO
// without a writer or a device node must not hold the worker (and the dispatch guard) in
// the open, and zeros read from a device are no image.
struct NonRegularCase {
    const char* name;
    // Puts the non-regular file at path.
    void (*place)(const std::filesystem::path& path);
};

class NonRegularImage : public ReceiverFixture, public testing::WithParamInterface<NonRegularCase> {};

TEST_P(NonRegularImage, IsRefusedWithTheOpenErrorWithoutBlocking)
{
    const auto path = folder.Path() / "chosen.dat";
    GetParam().place(path);
    user.QueueChosenFile(path.wstring());

    auto selection = std::async(std::launch::async, [&] { return engine.SelectImage(TransportCode); });
    if (selection.wait_for(WaitLimit) != std::future_status::ready) {
        ADD_FAILURE() << "the selection blocked in the open";
#ifndef _WIN32
        close(open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer releases an open FIFO
#endif
    }

    EXPECT_EQ(selection.get(), 0);
    EXPECT_EQ(user.PromptTexts(), std::vector<std::wstring>{LoadText(TextOpenFileError)});
    EXPECT_EQ(Context().UpdateState, StateIdle);
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, NonRegularImage,
    testing::Values(
#ifndef _WIN32
        // FIFOs and device nodes are POSIX things; a folder stands for them on Windows.
        NonRegularCase{"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        NonRegularCase{"DeviceNode",
                       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
#endif
        NonRegularCase{"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The receiver's image request with the chooser cancelled: the update ends, silently.
TEST_F(ReceiverFixture, CancelledSelectionEndsTheUpdateWithoutAMessage)
{
    user.QueueChooserCancel();
    RunUpdate();
    EXPECT_EQ(Context().StopFlag, 1u);
    EXPECT_EQ(user.CallsOf(UiCall::ChooseFile).size(), 1u);
    EXPECT_EQ(user.Calls().size(), 1u);
    EXPECT_FALSE(receiver->FirmwareInfo());
}

}  // namespace
