#include "winui/Boxes.h"

#include <windows.h>

#include <vector>

namespace winui {

namespace {

// Without an owner the box is centred on the screen; task-modal, it disables every window of
// the thread while it is shown.
void ShowBox(const std::wstring &text, const std::wstring &caption)
{
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

std::wstring ModuleFileName()
{
    // Grown until the whole name fits: a long path may pass MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

void ShowErrorBox(const std::wstring &text)
{
    ShowBox(text, L"Error");
}

void ShowApplicationError(const std::wstring &message)
{
    ShowBox(WithFullStop(message), ApplicationTitle());
}

void ShowStartupError(const std::wstring &message)
{
    ShowBox(message, L"Application Error");
}

std::wstring ApplicationTitle()
{
    return ApplicationTitleFromPath(ModuleFileName());
}

std::wstring ApplicationTitleFromPath(const std::wstring &path)
{
    const std::size_t folderEnd = path.find_last_of(L"\\/:");
    std::wstring name = folderEnd == std::wstring::npos ? path : path.substr(folderEnd + 1);
    name = name.substr(0, name.find(L'.'));
    // The first letter stays as the file has it: glimmerdeck.exe is titled "glimmerdeck", as the
    // program is on Linux.
    if (name.size() > 1)
        CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::wstring WithFullStop(std::wstring message)
{
    if (!message.empty() && message.back() > L'.')
        message.push_back(L'.');
    return message;
}

} // namespace winui
