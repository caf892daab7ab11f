/*
 * Runs a save through SafeFile and hands back the thrown message instead of throwing, either here
 * or in a forked child. Save opens, writes the whole buffer, then commits; any std::exception on
 * the way becomes its what() text. SaveInChild runs prepare in the child before saving, sends the
 * error text through a pipe and reports the outcome in its exit status, which the parent decodes
 * after reading to end of file. SaveAs uses the child to save as another user.
 */
#include "Saving.h"

#include "encoding/Stream.h"

#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace output::test {

std::optional<std::string> Save(
    const std::filesystem::path &path, std::string_view bytes, Links links)
{
    try {
        SafeFile file(path, links);
        encoding::WriteBuffer(file, Bytes(bytes));
        file.Commit();
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::optional<std::string> SaveInChild(const std::function<bool()> &prepare,
    const std::filesystem::path &path, std::string_view bytes, Links links)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Exit status 4 marks a failed prepare, 5 a failed send of the error text, 1 a save error
        // whose text was sent, and 0 success.
        if (!prepare())
            _exit(4);
        const std::optional<std::string> error = Save(path, bytes, links);
        const std::string text = error ? *error : std::string();
        const bool sent
            = write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(sent ? (error ? 1 : 0) : 5);
    }
    // The parent closes its write end, so read sees end of file once the child exits.
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return "the child failed";
    if (WEXITSTATUS(status) == 4)
        return "the child could not prepare";
    if (WEXITSTATUS(status) > 1)
        return "the child failed with " + std::to_string(WEXITSTATUS(status));
    return WEXITSTATUS(status) == 0 ? std::nullopt : std::optional<std::string>(text);
}

std::optional<std::string> SaveAs(
    uid_t user, const std::filesystem::path &path, std::string_view bytes)
{
    // setgid must come before setuid, since a process that has already left root may no longer
    // change its group.
    return SaveInChild([user] { return setgid(kNoGroup) == 0 && setuid(user) == 0; }, path, bytes);
}

} // namespace output::test
