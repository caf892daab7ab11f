// SafeFile through the wide Windows API: the target held exclusively, the new file written
// beside it and put in its place by ReplaceFileW or MoveFileExW.
#include "output/SafeFile.h"

#include "StopRequested.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <system_error>

namespace output {

namespace {

constexpr std::size_t kChunk = 1 << 20; // WriteFile takes a 32-bit count

// Names whose full form is longer than MAX_PATH (a long name, or a short one in a deep working
// folder) reach the wide API through the \\?\ form, which takes them whole (absolute,
// normalised). Shorter ones stay as given, so that NUL or COM1 keep their meaning.
std::wstring SystemName(const std::filesystem::path &path)
{
    const std::wstring &given = path.native();
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\"))
        return given;
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error).lexically_normal();
    absolute.make_preferred();
    const std::wstring &full = absolute.native();
    if (error || full.size() < MAX_PATH)
        return given;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

::HANDLE Open(const std::filesystem::path &path, DWORD access, DWORD share, DWORD disposition,
    DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    const ::HANDLE handle = ::CreateFileW(
        SystemName(path).c_str(), access, share, nullptr, disposition, attributes, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// `mayStop`: a pipe or a device, which gives up when a stop is asked for (its reader may never
// read); a disk file is written whole.
bool WriteAll(::HANDLE file, const std::uint8_t *bytes, std::size_t size, bool mayStop = false)
{
    while (size > 0) {
        if (mayStop && detail::StopIsRequested())
            return false;
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, kChunk));
        if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool ReadAll(::HANDLE file, std::uint8_t *bytes, std::size_t size)
{
    while (size > 0) {
        DWORD read = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, kChunk));
        if (!::ReadFile(file, bytes, chunk, &read, nullptr) || read == 0)
            return false;
        bytes += read;
        size -= read;
    }
    return true;
}

bool Seek(::HANDLE file, std::uint64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

bool Truncate(::HANDLE file, std::uint64_t length)
{
    return Seek(file, length) && ::SetEndOfFile(file);
}

// A symbolic link or a junction at the name itself.
bool IsLink(const std::filesystem::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(SystemName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The name of the file that `file` is open on, every link followed; empty when unknown.
std::filesystem::path FinalName(::HANDLE file)
{
    std::wstring name(32768, L'\0'); // the longest name there is
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length);
    }
}

// The file's deletion on close, asked for or cancelled: a new file that the program is killed
// while writing goes with its last handle. False where the file system cannot.
bool DeleteOnClose(::HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)
        != 0;
}

// Where a name that opens no file leads, every link followed: a link that leads nowhere yet gives
// the name its file would take. Found by making an empty file there that goes with its handle at
// once; empty when it cannot be told: a folder missing or shut, a name that exists and opens no
// file (under Wine, a Linux link that leads nowhere), which is left as it is.
std::filesystem::path WhereNewFileGoes(const std::filesystem::path &path)
{
    const FileHandle made(
        ::CreateFileW(SystemName(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!made.IsOpen())
        return {};
    auto final = FinalName(made.Get());
    if (final.empty() && !IsLink(path))
        return path; // the name itself (Wine tells no final name beyond MAX_PATH)
    return final;
}

// ReplaceFileW as the safe file calls it; the error code, 0 on success.
unsigned long SystemReplaceFile(
    const wchar_t *replaced, const wchar_t *replacement, const wchar_t *backup)
{
    if (::ReplaceFileW(
            replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    return ::GetLastError();
}

detail::ReplaceFileCall g_replaceFile = &SystemReplaceFile;

std::wstring RandomSuffix()
{
    static std::mt19937 generator { std::random_device {}() };
    constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, 35);
    std::wstring suffix(8, L'0');
    for (auto &c : suffix)
        c = kDigits[pick(generator)];
    return suffix;
}

std::string Utf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return { reinterpret_cast<const char *>(text.data()), text.size() };
}

} // namespace

void detail::SetReplaceFileCall(ReplaceFileCall call)
{
    g_replaceFile = call ? call : &SystemReplaceFile;
}

FileCreateError::FileCreateError(const std::filesystem::path &path)
    : std::runtime_error("Cannot create file " + Utf8(path))
{ }

FolderCreateError::FolderCreateError(const std::filesystem::path &path)
    : std::runtime_error("Cannot create folder " + Utf8(path))
{ }

FileHandle::FileHandle(void *handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
{ }

FileHandle::~FileHandle()
{
    Close();
}

bool FileHandle::Close()
{
    if (!m_handle)
        return true;
    return ::CloseHandle(std::exchange(m_handle, nullptr)) != 0;
}

// Held without FILE_SHARE_DELETE, the folder cannot be renamed or removed while it is open, so
// no other folder or link can take its place; files are then made under its name.
OpenFolder::OpenFolder(const std::filesystem::path &path) : m_path(path)
{
    if (path.empty())
        throw FolderCreateError(path);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    m_handle = FileHandle(::CreateFileW(SystemName(path).c_str(), FILE_LIST_DIRECTORY,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr));
    // The flag that opens a folder opens a file as well.
    BY_HANDLE_FILE_INFORMATION info {};
    if (!m_handle.IsOpen() || !::GetFileInformationByHandle(m_handle.Get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw FolderCreateError(path);
}

SafeFile::SafeFile(const Destination &destination)
{
    const std::filesystem::path &path = destination.Path();
    if (path.empty())
        throw FileCreateError(path);
    const Links links = destination.LinksMean();
    m_target = path;
    if (destination.Folder()) {
        // One name in the folder, never a way out of it.
        const std::wstring &name = destination.Name().native();
        if (name.empty() || name.find_first_of(L"/\\:") != std::wstring::npos)
            throw FileCreateError(path);
    }
    if (links != Links::Follow && OpenOwnName(path))
        return;

    // Held exclusively from here on: a file another program has open is refused, untouched.
    FileHandle held(Open(m_target, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING));
    if (!held.IsOpen() && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A pipe or a device may be open for writing only; a disk file must allow both.
        held = FileHandle(Open(m_target, GENERIC_WRITE, 0, OPEN_EXISTING));
        if (held.IsOpen() && ::GetFileType(held.Get()) == FILE_TYPE_DISK)
            throw FileCreateError(path);
    }
    if (!held.IsOpen()) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            throw FileCreateError(path);
        if (links == Links::Follow) {
            // A link that leads nowhere yet makes its file where it leads, and stays a link.
            m_target = WhereNewFileGoes(m_target);
            if (m_target.empty())
                throw FileCreateError(path);
        }
    } else if (::GetFileType(held.Get()) != FILE_TYPE_DISK) {
        m_file = std::move(held); // NUL, a pipe, a device: written as it comes
        return;
    } else {
        BY_HANDLE_FILE_INFORMATION info {};
        if (!::GetFileInformationByHandle(held.Get(), &info))
            throw FileCreateError(path);
        // Refused as the open is refused on Windows; Wine opens it for a root user all the same.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            throw FileCreateError(path);
        if (links == Links::Follow) {
            // ReplaceFileW works within one volume: the file that links (a symbolic link, a
            // junction on the way; on Wine a Linux link, which shows no reparse point) lead to is
            // replaced, and its new file is made beside it.
            auto final = FinalName(held.Get());
            if (final.empty() && IsLink(m_target))
                throw FileCreateError(path);
            if (!final.empty())
                m_target = std::move(final);
        }
        if (info.nNumberOfLinks > 1 && links != Links::Own) {
            // A new file would part it from its other names: written in place at Commit().
            m_file = std::move(held);
            m_mode = Mode::InPlace;
            return;
        }
        if (info.nNumberOfLinks > 1) {
            m_overwrites = true; // a name of the program's own: only its entry is replaced
        } else {
            m_held = std::move(held);
            m_replaces = true;
        }
    }

    OpenReplacement(path);
}

// A name the program made up, or one of its own: a link there is replaced, never followed (a
// file with other hard links at a name of its own is met once the target is open). A link to a
// folder cannot be replaced by a file on Windows: refused. True when the new file is open.
bool detail::SafeFilePlatform::OpenOwnName(const std::filesystem::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(SystemName(m_target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false; // missing, refused below, or an ordinary entry
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileCreateError(path);
    m_overwrites = true;
    OpenReplacement(path);
    return true;
}

// The new file, hidden, beside the target: ReplaceFileW and MoveFileExW stay on one volume.
void detail::SafeFilePlatform::OpenReplacement(const std::filesystem::path &path)
{
    auto folder = m_target.parent_path();
    const auto name = m_target.filename().native();
    for (int attempt = 0; attempt < 100 && !m_file.IsOpen(); ++attempt) {
        m_temporary = folder / (L"." + name + L"." + RandomSuffix() + L".tmp");
        m_file = FileHandle(Open(m_temporary, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN));
        if (!m_file.IsOpen() && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!m_file.IsOpen()) {
        m_temporary.clear();
        throw FileCreateError(path);
    }
    m_deleteOnClose = DeleteOnClose(m_file.Get(), true);
    m_mode = Mode::Replace;
}

SafeFile::~SafeFile()
{
    m_file.Close();
    if (!m_temporary.empty())
        ::DeleteFileW(SystemName(m_temporary).c_str());
}

std::size_t detail::SafeFilePlatform::WriteOut(std::span<const std::uint8_t> bytes)
{
    return WriteAll(m_file.Get(), bytes.data(), bytes.size(), m_mode == Mode::Stream) ? bytes.size()
                                                                                      : 0;
}

// Room for the new content is reserved first, by writing the part beyond the old end (the
// allocation call is not everywhere: Wine has none); the old bytes that the new ones overwrite
// are kept, and on any failure they go back with the old length.
void detail::SafeFilePlatform::OverwriteInPlace()
{
    const ::HANDLE file = m_file.Get();
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(file, &size))
        throw encoding::StreamWriteError();
    const auto oldLength = static_cast<std::size_t>(size.QuadPart);
    const std::size_t newLength = m_content.size();
    const std::size_t overwritten = std::min(oldLength, newLength);
    std::vector<std::uint8_t> old(overwritten);
    if (!Seek(file, 0) || !ReadAll(file, old.data(), old.size()))
        throw encoding::StreamWriteError();
    if (newLength > oldLength
        && !(Seek(file, oldLength)
            && WriteAll(file, m_content.data() + oldLength, newLength - oldLength))) {
        Truncate(file, oldLength);
        ::FlushFileBuffers(file);
        m_file.Close();
        throw encoding::StreamWriteError();
    }

    bool done = Seek(file, 0) && WriteAll(file, m_content.data(), overwritten)
        && Truncate(file, newLength) && ::FlushFileBuffers(file);
    if (!done) {
        if (Seek(file, 0) && WriteAll(file, old.data(), old.size()))
            Truncate(file, oldLength);
        ::FlushFileBuffers(file);
        m_file.Close();
        throw encoding::StreamWriteError();
    }
    if (!m_file.Close())
        throw encoding::StreamWriteError();
}

void detail::SafeFilePlatform::NameReplacement()
{
    // Kept once it is closed, and on disk before it takes the name, so that a crash leaves one
    // of the two.
    if ((m_deleteOnClose && !DeleteOnClose(m_file.Get(), false))
        || !::FlushFileBuffers(m_file.Get()) || !m_file.Close())
        throw encoding::StreamWriteError(); // the destructor removes the new file
    const auto temporary = SystemName(m_temporary);
    const auto target = SystemName(m_target);
    if (!m_replaces) {
        // A new name, or a name of the program's own whose entry (a link, one of several hard
        // links) is replaced as it stands.
        ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (m_overwrites ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!::MoveFileExW(temporary.c_str(), target.c_str(), flags))
            throw encoding::StreamWriteError();
        m_temporary.clear();
        return;
    }
    // The old file keeps its creation time, attributes, ACL and streams. A replacement that fails
    // half way leaves the old file in its place or, with a backup name, at that name
    // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, or _REPLACEMENT where the replaced file no longer
    // exists), from where it is put back; a backup that cannot be put back stays beside, the old
    // bytes kept.
    m_held.Close();
    const auto backup = SystemName(m_temporary.native() + L".old");
    if (g_replaceFile(target.c_str(), temporary.c_str(), backup.c_str()) != 0) {
        if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
            ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        throw encoding::StreamWriteError();
    }
    m_temporary.clear();
    ::DeleteFileW(backup.c_str());
}

} // namespace output
