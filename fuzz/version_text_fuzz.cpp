// The version texts from any record and any reported version word: the confirmation
// question (texts 25 and 31) and the status line, in both languages of the string table.
#include "app/VersionText.h"
#include "common/DatImage.h"

#include "common/UiLanguage.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t record[FirmwareInfoSize + 4] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);
    // The last byte picks the interface language: texts differ in length and form.
    setenv("LANGUAGE", (size > 0 && data[size - 1] & 1) ? "zh_CN" : "en_US", 1);

    const FirmwareInfo info = DecodeFirmwareInfo(record);
    if (ConfirmationText(info).empty())
        __builtin_trap();
    std::uint32_t word = 0;
    std::memcpy(&word, record + FirmwareInfoSize, sizeof word);
    if (StatusVersionText(word).empty())
        __builtin_trap();
    return 0;
}
