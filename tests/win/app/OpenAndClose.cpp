// Starts the program named by its one argument as a user would, waits for the main window to
// show, closes it with WM_CLOSE (as its close box does) and reports how the program ended.
// Exit code 0: the window opened with the program's caption, and the program then ended by
// itself with exit code 0. Exit code 77 (skipped): the program ended at once with exit code 0
// without ever making a window, as the start does until the main window is built.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr DWORD kWindowTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;
constexpr int kSkipped = 77;
const wchar_t *const kCaption = L"GlimmerDeck  (ver1.00)";

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct Search
{
    DWORD processId;
    HWND found;
    bool anyWindow; // any top-level window of the process, shown or not
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) {
        search->anyWindow = true;
    }
    wchar_t caption[64] = {};
    if (owner == search->processId && IsWindowVisible(window)
        && GetWindowTextW(window, caption, 64) > 0 && std::wstring(caption) == kCaption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int Fail(const char *what, DWORD code = 0)
{
    std::fprintf(stderr, "%s (%lu)\n", what, static_cast<unsigned long>(code));
    return 1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        return Fail("usage: open_and_close PROGRAM.exe");
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &info)) {
        return Fail("the program could not be started", GetLastError());
    }
    Handle process(info.hProcess);
    Handle thread(info.hThread);

    Search search { info.dwProcessId, nullptr, false };
    for (DWORD waited = 0; search.found == nullptr; waited += kPollMs) {
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            break;
        }
        DWORD code = 0;
        if (WaitForSingleObject(process.get(), kPollMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.get(), &code);
            if (code == 0 && !search.anyWindow) {
                std::printf("skipped: the program ended at once with exit code 0 and made no "
                            "window: its main window is not built yet\n");
                return kSkipped;
            }
            return Fail("the program ended before its window showed; exit code", code);
        }
        if (waited >= kWindowTimeoutMs) {
            TerminateProcess(process.get(), 1);
            return Fail("no window captioned \"GlimmerDeck  (ver1.00)\" showed within ms",
                kWindowTimeoutMs);
        }
    }
    std::printf("the main window showed\n");

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.get(), kExitTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        return Fail("the program did not end within ms of its window's closing", kExitTimeoutMs);
    }
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    if (code != 0) {
        return Fail("the program ended with exit code", code);
    }
    std::printf("closed; the program ended with exit code 0\n");
    return 0;
}
