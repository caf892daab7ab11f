// The writer that the kill test starts and kills: it saves to the file the environment names,
// says through the named event when its first bytes are out, and goes on writing slowly until it
// is killed (30 s at most). It starts nothing itself.
#include "output/SafeFile.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::wstring Variable(const wchar_t *name)
{
    std::wstring value(32768, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

} // namespace

int main()
{
    const std::wstring target = Variable(L"GLIMMERDECK_KILL_TARGET");
    const output::FileHandle ready(
        ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Variable(L"GLIMMERDECK_KILL_READY").c_str()));
    if (target.empty() || !ready.IsOpen())
        return 2;
    output::SafeFile file { std::filesystem::path(target) };
    const std::vector<std::uint8_t> chunk(4096, 'n');
    if (file.Write(chunk) != chunk.size())
        return 1;
    ::SetEvent(ready.Get());
    for (int i = 0; i < 3000; ++i) {
        file.Write(chunk);
        ::Sleep(10);
    }
    return 3; // never killed: the new file goes with the program, unfinished
}
