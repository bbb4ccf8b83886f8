// The tool's string table. Every text exists twice: id 3000 + n in Simplified Chinese and
// id 4000 + n in English; callers ask for the short number n through LoadText.
// Texts 40 and up report outcomes that the first Windows release left silent; 100 to 137
// belong to the terminal front end.
#include "common/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One text under its full id. The Chinese and English versions of a text are separate entries that
// lie far apart, since all ids from 3000 come before those from 4000: a new text needs two
// insertions, each at its sorted place. Nothing links the two, so if one is left out, that
// language gets an empty string while the other still works.
struct Entry {
    // The search key. It must be unique: of two entries with the same id, the search would return
    // the first and the second could not be reached.
    unsigned id;
    // Points to a string literal, which lives as long as the program, so nothing is freed. It must
    // not be null, because StringById builds a std::wstring from it. Some texts carry printf
    // marks, and both languages must keep the same ones in the same order: 3031 and 4031 each take
    // a floating-point number and then an int. These marks pass through StringById unfilled.
    const wchar_t* text;
};

// Sorted by id.
// One entry per line, whatever its length: the Windows resource script's string table is
// written from these lines (win32/MakeStringTable.cmake), and each text is found by its id.
// clang-format off
constexpr Entry kEntries[] = {
    {3016, L"1.  将接收器连接到电脑的 USB 端口，按下 Home 键开启手柄。\r\n\r\n2. 确保手柄已连接到接收器，同时按住 Select + Home 键 3 秒。 \r\n\r\n3. 点击 USB 升级按钮，选择固件文件(.dat)升级。"},
    {3017, L"打开文件失败，请检查该文件！"},
    {3023, L"Orvane Update"},
    {3024, L"文件类型中显示的内容"},
    {3025, L"升级固件版本: V%.02f"},
    {3026, L"升级成功."},
    {3027, L"固件更新失败"},
    {3031, L"升级固件版本: V%.02f  Beta%d"},
    {3040, L"未找到升级盘，请连接设备后重试。"},
    {3041, L"复制固件到设备失败，请重试！"},
    {3042, L"无法在程序目录中写入暂存文件“1.dat”！"},
    {3043, L"升级正在进行中，请等待其完成。"},
    {3060, L"无权访问：需 udev 规则"},
    {3061, L"已连接接收器，但当前用户无权打开它。请安装 udev 规则 70-orvane-update.rules（见 README），然后重新插入接收器。"},
    {3100, L"未连接升级设备。"},
    {3101, L"未连接接收器。"},
    {3102, L"接收器没有应答。"},
    {3103, L"无法打开接收器。"},
    {3104, L"文件为空。"},
    {3105, L"文件在 16 字节的文件头内结束。"},
    {3106, L"文件在固件信息记录结束之前结束。"},
    {3107, L"固件信息记录中的固件长度为 0。"},
    {3108, L"文件在固件数据结束之前结束。"},
    {3109, L"文件"},
    {3110, L"文件大小"},
    {3111, L"字节"},
    {3112, L"固件检查"},
    {3113, L"通过"},
    {3114, L"未通过"},
    {3115, L"接收器"},
    {3116, L"U 盘升级设备"},
    {3117, L"未找到 104 KiB 的设备盘"},
    {3118, L"升级时使用"},
    {3119, L"是否继续？[y/N] "},
    {3120, L"未确认：没有向设备发送任何数据。"},
    {3121, L"正在升级。现在停止会使设备需要重新升级。再次按 Ctrl-C 停止升级。"},
    {3122, L"升级已停止。设备需要重新升级后才能正常工作。"},
    {3123, L"命令行无效。请参阅 orvane-update-cli --help。"},
    {3124, L"剩余"},
    {3125, L"Orvane Update 的命令行工具：列出升级设备，显示接收器的固件版本，检查固件文件并安装固件。"},
    {3126, L"列出已连接的升级设备"},
    {3127, L"显示接收器的固件版本"},
    {3128, L"显示固件文件的内容以及它是否通过固件检查（不需要设备）"},
    {3129, L"将固件文件安装到已连接的设备"},
    {3130, L"固件文件（.dat）"},
    {3131, L"对版本确认回答“是”"},
    {3132, L"在标准输出上输出一个 JSON 文档"},
    {3133, L"等待接收器应答的秒数"},
    {3134, L"显示程序版本并退出"},
    {3135, L"退出码：0 成功；1 升级失败或其他错误；2 命令行无效；3 没有升级设备或接收器（或无法打开）；4 接收器没有应答；5 文件被拒绝；6 未确认版本；130 被 Ctrl-C 中断。\n结果输出到标准输出，消息输出到标准错误。"},
    {3136, L"标准输入已关闭：无法确认版本。"},
    {3137, L"显示此帮助并退出"},
    {4016, L"1.  Connect the receiver to the USB port of your PC, then press\r\n   the Home button to turn on the controller.\r\n\r\n2. Ensure the controller is connected to the receiver, then keep\r\n   holding Select + Home buttons for 3 seconds.\r\n\r\n3. Click \"USB Update\" button and select firmware file(.dat)."},
    {4017, L"Open file error! Please check the file!"},
    {4023, L"Orvane Update"},
    {4024, L"File type"},
    {4025, L"Update firmware version: V%.02f"},
    {4026, L"Firmware upgraded successful!"},
    {4027, L"Firmware update failure"},
    {4031, L"Update firmware version: V%.02f  Beta%d"},
    {4040, L"No update drive was found. Please connect the device and try again."},
    {4041, L"Copying the firmware to the device failed! Please try again."},
    {4042, L"Cannot write the staging file \"1.dat\" in the program's folder!"},
    {4043, L"An update is already running. Please wait until it has finished."},
    {4060, L"No access: udev rule"},
    {4061, L"The receiver is connected, but this user may not open it. Install the udev rule 70-orvane-update.rules (see the README), then plug the receiver in again."},
    {4100, L"No update device is attached."},
    {4101, L"No receiver is attached."},
    {4102, L"The receiver did not answer."},
    {4103, L"The receiver cannot be opened."},
    {4104, L"The file is empty."},
    {4105, L"The file ends inside its 16-byte header."},
    {4106, L"The file ends before the end of its firmware record."},
    {4107, L"The firmware record states an image length of 0."},
    {4108, L"The file ends before the end of its firmware image."},
    {4109, L"File"},
    {4110, L"File size"},
    {4111, L"bytes"},
    {4112, L"Image check"},
    {4113, L"passed"},
    {4114, L"refused"},
    {4115, L"Receiver"},
    {4116, L"Drive-copy model"},
    {4117, L"no 104 KiB device drive found"},
    {4118, L"used by update"},
    {4119, L"Continue? [y/N] "},
    {4120, L"Not confirmed: nothing was sent to the device."},
    {4121, L"An update is running. Stopping it now leaves the device needing a new update. Press Ctrl-C again to stop it."},
    {4122, L"The update was stopped. The device needs a new update before it works again."},
    {4123, L"Invalid command line. See orvane-update-cli --help."},
    {4124, L"left"},
    {4125, L"The terminal front end of Orvane Update: lists the update devices, shows the receiver's firmware version, checks a firmware image file and installs it."},
    {4126, L"List the attached update devices"},
    {4127, L"Show the receiver's firmware version"},
    {4128, L"Show what a firmware image file holds and whether it passes the image check (no device needed)"},
    {4129, L"Install a firmware image file on the attached device"},
    {4130, L"Firmware image file (.dat)"},
    {4131, L"Answer the version confirmation with yes"},
    {4132, L"Print one JSON document on standard output"},
    {4133, L"Seconds to wait for the receiver's answer"},
    {4134, L"Print the program's version and exit"},
    {4135, L"Exit codes: 0 success; 1 update failed or other failure; 2 invalid command line; 3 no update device or receiver (or it cannot be opened); 4 the receiver did not answer; 5 file refused; 6 version not confirmed; 130 stopped with Ctrl-C.\nResults go to standard output, messages to standard error."},
    {4136, L"Standard input is closed: the version cannot be confirmed."},
    {4137, L"Print this help and exit"},
};
// clang-format on

}  // namespace

// Looks up one exact id and returns a copy that the caller owns. It does not fall back to the
// other language: a missing 3000 id gives an empty string even when the matching 4000 id exists.
// Callers that must tell a missing text from a present one can test for empty, as no entry holds
// an empty text.
std::wstring StringById(unsigned id)
{
    // A binary search for the first entry whose id is not below the key. It relies on the table's
    // order: an entry out of place may be missed without any error, and the caller would just see
    // an empty text. The comparison takes an Entry on the left and a plain id on the right, which
    // is the only direction lower_bound uses.
    const auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                                     [](const Entry& e, unsigned key) { return e.id < key; });
    // The search gives a position, not a match, so both tests are needed. Id 3018 stops at the
    // entry 3023, which is a different text, and id 4138 runs past the last entry, 4137. The end
    // test must come first, since the end position may not be dereferenced.
    if (it == std::end(kEntries) || it->id != id)
        return {};
    return it->text;
}
