#include "protocol/UpdateEngine.h"

#include "common/ByteOrder.h"
#include "common/DatImage.h"
#include "common/UserInterface.h"
#include "common/WidePath.h"
#include "device/Hid.h"
#include "protocol/Frames.h"
#include "protocol/Replies.h"

#include <cstdio>

namespace {

// Milliseconds each read of the channel waits while the payload streams.
constexpr std::uint32_t StreamReadTimeout = 10;

}  // namespace

CUpdateEngine::CUpdateEngine(CHid& hid, IUserInterface& ui, DriveCopyRun driveCopy)
    : m_Hid(hid)
    , m_Ui(ui)
    , m_DriveCopy(std::move(driveCopy))
{
}

void CUpdateEngine::ResetUpdateContext()
{
    m_Context.Reset();
}

int CUpdateEngine::SelectImage(std::uint8_t transport)
{
    auto& c = m_Context;
    // The chooser starts in the current folder.
    const auto chosen = m_Ui.ChooseImage(UpdateWork::Receiver, CurrentFolder());
    if (!chosen) {
        m_SelectionRefusal = {UpdateEnding::NoFileChosen};
        return 0;
    }
    c.m_ImagePath = *chosen;

    // A file that cannot be opened, or is too short for its header or record, is refused the
    // same way: no made-up record ever reaches the confirmation or the receiver.
    const ImageInspection inspection = InspectImageFile(c.m_ImagePath);
    if (!inspection.record) {
        m_SelectionRefusal = {UpdateEnding::FileRefused, inspection.problem};
        m_Ui.ReportOutcome(OutcomeReport::Receiver(m_SelectionRefusal, UpdateStage::ImageChoice));
        return 0;
    }
    c.InfoOffset = *inspection.infoOffset;
    c.m_FirmwareInfo = *inspection.record;
    c.m_SentBytes = 0;

    // Only OK is a yes: Cancel, a closing window and a prompt that could not be shown all
    // keep the receiver untouched.
    if (!m_Ui.ConfirmImage(c.m_FirmwareInfo)) {
        m_SelectionRefusal = {UpdateEnding::NotConfirmed};
        return 0;
    }

    // An image that was streaming when the receiver asked again is done with.
    c.m_ImageFile.reset();
    c.UpdateState = StateImageChosen;
    // A record that never reached the receiver ends the update: nothing may follow it.
    if (SendFirmwareInfo(m_Hid, transport, c.m_FirmwareInfo) == 0) {
        m_SelectionRefusal = UnwrittenReport();
        FailUpdate(m_SelectionRefusal);
        return 0;
    }
    m_Hid.SetReadTimeout(StreamReadTimeout);
    return 1;
}

void CUpdateEngine::DispatchReply(std::uint8_t transport, const std::uint8_t* frame)
{
    if (frame == nullptr || frame[0] != 0x00)
        return;
    switch (frame[ReplyCodeOffset]) {
    case ImageRequest:
        if (SelectImage(transport) == 0)
            StopUpdate(m_SelectionRefusal);
        NoteUpdateReply();  // the time spent in the chooser and the confirmation is no silence
        break;
    case StatusReply:
        AdvanceUpdate(transport, frame + StatusOffset);
        break;
    case CommandReply:
        if (frame[StatusOffset] == CommandReplyUpdateDone)
            FinishUpdate(transport, SuccessSignal::UpdateDoneReply);
        break;
    default:
        break;
    }
}

void CUpdateEngine::AdvanceUpdate(std::uint8_t transport, const std::uint8_t* status)
{
    switch (status[0]) {
    case StatusReady:
        // Ready statuses pace a running update. One that comes while none runs (a leftover
        // read by a version worker, or one after the update's outcome was shown) is ignored:
        // it would stream for nobody or show a second outcome.
        if (!UpdateUnderWay())
            break;
        switch (m_Context.UpdateState.load()) {
        case StateImageChosen:
            StartStream(transport);
            NoteUpdateReply();
            break;
        case StateStreaming:
            // A stream that has already ended (failed or stopped) has nothing to send.
            if (!m_Context.m_ImageFile)
                break;
            StreamNextChunk(transport);
            NoteUpdateReply();
            break;
        case StateIdle:
            // The ready that follows the last chunk finishes the update at once. The frames
            // carry no sequence number, so a ready that a receiver repeated cannot be told
            // from this one (README, "What the tool cannot detect").
            // The update-finished frame always uses the HID channel.
            FinishUpdate(TransportCode, SuccessSignal::LastChunkReady);
            break;
        default:
            break;
        }
        break;
    case StatusFailed:
        FailUpdate({UpdateEnding::ReceiverFailed});
        break;
    case StatusAborted:
        FailUpdate({UpdateEnding::ReceiverAborted});
        break;
    case StatusVersion:
        ShowVersion(ReadLittleEndian32(status + (VersionWordOffset - StatusOffset)));
        break;
    default:
        break;
    }
}

void CUpdateEngine::StartStream(std::uint8_t transport)
{
    auto& c = m_Context;
    // The check runs on the stream that then carries the payload, so the file checked is the
    // file sent; one that cannot be opened fails the update instead of leaving it waiting.
    ImageFile file = OpenImageFile(c.m_ImagePath);
    ImageProblem problem = ImageProblem::CannotOpen;
    c.ImageTotal = file ? CheckImageFile(file.get(), c.InfoOffset, &problem) : 0;
    if (c.ImageTotal == 0) {
        FailUpdate({UpdateEnding::FileRefused, problem});
        return;
    }
    if (fseeko(file.get(), static_cast<off_t>(c.InfoOffset) + FirmwareInfoSize, SEEK_SET) != 0) {
        FailUpdate({UpdateEnding::FileRefused, ImageProblem::CannotOpen});
        return;
    }
    c.m_ImageFile = std::move(file);  // closes the file of a stream that was restarted
    c.UpdateState = StateStreaming;
    SendNextChunk(transport);  // the bar moves from the second chunk on
}

void CUpdateEngine::StreamNextChunk(std::uint8_t transport)
{
    auto& c = m_Context;
    // A ready status for a stream that has already ended (failed or stopped) has nothing to
    // send; it is ignored rather than read from a closed file.
    if (!c.m_ImageFile)
        return;
    if (!SendNextChunk(transport))
        return;
    m_Ui.ShowProgress(c.m_SentBytes, c.ImageTotal);
    if (c.m_SentBytes >= c.ImageTotal) {
        c.m_ImageFile.reset();
        c.UpdateState = StateIdle;
        m_Ui.EnableUpdateButton(false);
    }
}

bool CUpdateEngine::SendNextChunk(std::uint8_t transport)
{
    auto& c = m_Context;
    // Always 32 bytes asked for: the last chunk carries what follows the payload in the file.
    const std::size_t n = std::fread(c.m_Chunk.data(), 1, c.m_Chunk.size(), c.m_ImageFile.get());
    if (n == 0 && c.m_SentBytes < c.ImageTotal) {
        // The file lost its tail since the check: never send a cut image as if it were whole.
        FailUpdate({UpdateEnding::FileRefused, ImageProblem::PayloadCutShort});
        return false;
    }
    // A chunk that never reached the receiver cannot be part of a good update: the update
    // fails at once instead of waiting for an answer that will not come.
    if (SendData(m_Hid, transport, c.m_Chunk.data(), static_cast<int>(n)) == 0) {
        FailUpdate(UnwrittenReport());
        return false;
    }
    c.m_SentBytes += static_cast<std::uint32_t>(n);
    return true;
}

UpdateOutcome CUpdateEngine::UnwrittenReport() const
{
    // The channel's failure (CHid::LastFailure) holds the system's words for either.
    return {m_Hid.DeviceGone() ? UpdateEnding::ReceiverUnplugged : UpdateEnding::ReportNotWritten};
}

void CUpdateEngine::FinishUpdate(std::uint8_t transport, SuccessSignal signal)
{
    // One outcome per update: a success reply for an update that has already ended, or that
    // never started, shows nothing and sends nothing.
    if (!UpdateUnderWay())
        return;
    SendDataFrame(m_Hid, transport, SubcommandUpdateFinished, nullptr, 0);
    NoteEnding({UpdateEnding::Succeeded});
    m_Context.StopFlag = 1;
    m_Ui.ReportOutcome(OutcomeReport::ReceiverSuccess(signal));
    m_Ui.ResetProgress();
}

void CUpdateEngine::NoteUpdateReply()
{
    m_LastUpdateReply = m_Now();
}

bool CUpdateEngine::ReplySilenceExceeded() const
{
    return m_Now() - m_LastUpdateReply.load() > m_ReplySilenceLimit.load();
}

void CUpdateEngine::ShowVersion(std::uint32_t versionWord)
{
    m_Context.LoopSentinel = versionWord;
    m_Ui.ShowVersion(versionWord);
}

void CUpdateEngine::StopUpdate(UpdateOutcome why)
{
    if (UpdateUnderWay())
        NoteEnding(why);
    m_Context.m_ImageFile.reset();
    m_Context.StopFlag = 1;
}

void CUpdateEngine::FailUpdate(UpdateOutcome why)
{
    // One outcome per update: an update that has already ended is not failed again.
    if (!UpdateUnderWay())
        return;
    StopUpdate(why);
    m_Ui.ReportOutcome(OutcomeReport::Receiver(why));
    if (m_Hid.DeviceFound())
        m_Ui.EnableUpdateButton(true);
}

void CUpdateEngine::BeginOutcome()
{
    std::lock_guard lock(m_OutcomeMutex);
    m_LastOutcome.reset();
    m_EndingNoted = false;
}

void CUpdateEngine::NoteEnding(UpdateOutcome outcome)
{
    {
        std::lock_guard lock(m_OutcomeMutex);
        if (!m_EndingNoted) {
            m_LastOutcome = outcome;
            m_EndingNoted = true;
        }
    }
    // The outcome is known: whatever message follows, the device is no longer being worked on.
    EndActivity();
}

void CUpdateEngine::SetUpdateActivity(UpdateActivity activity)
{
    m_Activity = std::move(activity);
}

void CUpdateEngine::BeginActivity()
{
    if (m_ActivityBegun.exchange(true) || !m_Activity)
        return;
    m_Activity(true);
}

void CUpdateEngine::EndActivity()
{
    if (!m_ActivityBegun.exchange(false) || !m_Activity)
        return;
    m_Activity(false);
}

std::optional<UpdateOutcome> CUpdateEngine::LastOutcome() const
{
    std::lock_guard lock(m_OutcomeMutex);
    return m_LastOutcome;
}
