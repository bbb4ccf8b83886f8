// The tool's string table. Every text exists twice: id 3000 + n in Simplified Chinese and
// id 4000 + n in English; callers ask for the short number n through LoadText.
// Texts 40 and up report outcomes that the first Windows release left silent.
#include "common/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    unsigned id;
    const wchar_t* text;
};

// Sorted by id.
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
};

}  // namespace

std::wstring StringById(unsigned id)
{
    const auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                                     [](const Entry& e, unsigned key) { return e.id < key; });
    if (it == std::end(kEntries) || it->id != id)
        return {};
    return it->text;
}
