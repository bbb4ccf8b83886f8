// The image file as both update paths read it: header, record and the image check, on any
// bytes. The file is real (a memory file), so seeks and reads behave as on disk.
#include "common/DatImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int descriptor = memfd_create("image", MFD_CLOEXEC);
    if (descriptor < 0)
        return 0;
    if (size > 0 && write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        close(descriptor);
        return 0;
    }
    const ImageFile file(fdopen(descriptor, "rb"));
    if (!file) {
        close(descriptor);
        return 0;
    }

    const ImageInspection inspection = InspectImage(file.get());
    if (inspection.infoOffset) {
        const std::uint32_t infoOffset = *inspection.infoOffset;
        const std::uint32_t length = CheckImageFile(file.get(), infoOffset);
        // The check's promise: a nonzero length lies whole behind the record.
        if (length != 0 && std::uint64_t{infoOffset} + FirmwareInfoSize + length > size)
            __builtin_trap();
        // The inspection and the stream's check judge every file alike.
        if ((length != 0) != inspection.Accepted())
            __builtin_trap();
    }
    return 0;
}
