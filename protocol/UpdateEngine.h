#pragma once
// The device side of the main dialog: the update context and the reply dispatcher that runs
// an update as the receiver asks for it (image selection, the paced stream, the outcome).
// It reaches the user only through IUserInterface and the receiver only through CHid.
#include "UpdateContext.h"

#include <cstdint>

class CHid;
class IUserInterface;

class CUpdateEngine {
public:
    CUpdateEngine(CHid& hid, IUserInterface& ui);
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    // The reset the dialog runs once when it initialises.
    void ResetUpdateContext();

    // Lets the user choose an image, confirm its version, and sends its record. 1 when the
    // record went out and the update is in state 1; 0 after a cancel or an unusable file (the
    // latter with its message shown).
    int SelectImage(std::uint8_t transport);

    // The payload length of the chosen image when the file holds its record and the whole
    // nonzero payload; 0 otherwise.
    std::uint32_t CheckImage();

    // Acts on one reply frame (at least ReplyFrameMinimum bytes) read from the receiver.
    void DispatchReply(std::uint8_t transport, const std::uint8_t* frame);

    // Acts on a status reply; status points at the frame's status byte.
    void AdvanceUpdate(std::uint8_t transport, const std::uint8_t* status);

    // Ends an update without a message, and with the failure message.
    void StopUpdate();
    void FailUpdate();

    // The state, for the workers' loop conditions and for inspection.
    UpdateContext& Context() { return m_Context; }
    const UpdateContext& Context() const { return m_Context; }

private:
    void StartStream(std::uint8_t transport);
    void StreamNextChunk(std::uint8_t transport);
    // Reads the next chunk and sends it; false (after FailUpdate) when the file ran out
    // before the whole payload was sent.
    bool SendNextChunk(std::uint8_t transport);
    void FinishUpdate();
    void ShowVersion(std::uint32_t versionWord);

    CHid& m_Hid;
    IUserInterface& m_Ui;
    UpdateContext m_Context;
};
