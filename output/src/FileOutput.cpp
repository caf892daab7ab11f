#include "output/FileOutput.h"

#include "output/SafeFile.h"

#include "encoding/BitmapWriter.h"
#include "encoding/IconWriter.h"

#include <utility>

namespace output {

void WriteBitmapFile(const raster::Bitmap &bitmap, const Destination &destination)
{
    SafeFile file(destination);
    encoding::WriteBitmap(bitmap, file);
    file.Commit();
}

bool WriteIconFile(raster::HIcon icon, std::int32_t colours, const Destination &destination)
{
    SafeFile file(destination);
    // Without a commit no file is left and an existing one is kept as it was.
    if (!encoding::SaveToStream(file, icon, colours))
        return false;
    file.Commit();
    return true;
}

void WriteFile(
    const Destination &destination, const std::function<void(encoding::OutputStream &)> &write)
{
    SafeFile file(destination);
    write(file);
    file.Commit();
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return encoding::SetMessageHandler(std::move(handler));
}

} // namespace output
