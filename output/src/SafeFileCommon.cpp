// What SafeFile does alike on every platform; the rest is in posix/ and win32/.
#include "output/SafeFile.h"

namespace output {

std::size_t SafeFile::Write(std::span<const std::uint8_t> bytes)
{
    if (!m_file.IsOpen())
        return 0;
    if (m_mode == Mode::InPlace) {
        m_content.insert(m_content.end(), bytes.begin(), bytes.end());
        return bytes.size();
    }
    return WriteOut(bytes);
}

void SafeFile::Commit()
{
    if (!m_file.IsOpen())
        throw encoding::StreamWriteError();
    switch (m_mode) {
    case Mode::Stream:
        if (!m_file.Close())
            throw encoding::StreamWriteError();
        return;
    case Mode::InPlace:
        OverwriteInPlace();
        return;
    case Mode::Replace:
        NameReplacement();
        return;
    }
}

} // namespace output
