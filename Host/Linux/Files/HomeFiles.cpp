/*
 * Reads small files into a Reading and writes them by filling a temporary and renaming it over the
 * name. update joins the two: under a lock on the folder it reads the file, hands the text to the
 * caller's change, writes the temporary, and compares the reading's stamp with what the name holds
 * now before it renames. replace takes no lock and makes no comparison, so the last writer wins
 * there. Failures come back as values that carry the system's error code, and no state outlives a
 * call but a thread's fallback random generator.
 */
#include "Host/Linux/Files/HomeFiles.h"

#include "Host/FileFailure.h"
#include "Host/OwnedDescriptor.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::host::HomeFiles {

namespace fs = std::filesystem;

namespace {

// Tries on a file that keeps being replaced under the writer before it gives up.
constexpr int updateTries = 16;

// The leading true is `exists`: it keeps the stamp of a real file from ever equalling the default
// one, which stands for a missing file.
Stamp stampOf(const struct stat& info) {
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// What stands at `path` now, itself and not a link's target.
Stamp stampAt(const fs::path& path) {
    struct stat info {};
    // A failed look gives the default stamp, the same one a missing Reading carries, so update
    // finds the two equal when a file was missing and still is.
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return stampOf(info);
}

// The stamp stays the default one; update relies on that when it writes a file that was missing.
Reading refused(Found found, int error = 0) {
    Reading reading;
    reading.found = found;
    reading.error = error;
    return reading;
}

// Six letters no other writer is likely to pick at the same moment.
std::string uniqueSuffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    // GRND_NONBLOCK makes the call fail rather than wait while the kernel's random source is not
    // ready yet; the generator below then fills the bytes. It is thread_local because an mt19937
    // must not be used by two threads at once.
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        thread_local std::mt19937 fallback(std::random_device{}());
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(fallback());
    }
    std::string suffix;
    // The -1 leaves out the array's closing zero, so the remainder picks one of 62 characters: a
    // byte of 200 gives 200 % 62 = 14, the letter "o". The slight favour this gives the first
    // letters does no harm, as the name need only be unique.
    for (const unsigned char byte : random)
        suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}

// Returns 0 or the errno of the failure. A write may take only part of the text: when 60 of 100
// bytes are taken, the next call starts at byte 60 with 40 left.
int writeWhole(int descriptor, std::string_view text) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t wrote = ::write(descriptor, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and would keep the loop going for ever, so it counts
        // as EIO.
        if (wrote <= 0)
            return wrote < 0 ? errno : EIO;
        written += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// A new file beside `path` holding `text`, made under a name of its own; its name, or the
// system's reason in `error`.
std::optional<fs::path> writeTemporary(const fs::path& path, std::string_view text, mode_t mode, int& error) {
    // The temporary must lie in the file's own folder, because rename cannot move a file from one
    // file system to another.
    const fs::path folder = path.parent_path();
    for (int attempt = 0; attempt < 64; ++attempt) {
        // For "a.desktop" the name is like ".a.desktop.k3ZqP0"; the leading dot keeps it out of
        // ordinary folder listings.
        const fs::path temporary = folder / ("." + path.filename().string() + "." + uniqueSuffix());
        OwnedDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        // Only a name already taken is worth another try with new letters; any other error would
        // come back the same, so it ends the loop.
        if (!file.valid()) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return std::nullopt;
        }
        error = writeWhole(file.get(), text);
        // The bytes must reach the disk before the caller renames the file, or a crash could leave
        // the final name on an empty or partial file.
        if (error == 0 && ::fsync(file.get()) != 0)
            error = errno;
        // Closed by hand because close can still report a failed write, which a destructor could
        // not pass on. An earlier error is kept, as it is the cause.
        if (::close(file.release()) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(temporary.c_str());
            return std::nullopt;
        }
        return temporary;
    }
    error = EEXIST;
    return std::nullopt;
}

// Turns a refused reading into a failure with a matching errno: a link gives ELOOP, for example,
// and an unreadable file its own error, or EIO if none was recorded. update handles a missing file
// before it comes here.
Failed<std::error_code> refusalFailure(const fs::path& path, const Reading& reading) {
    const int error = reading.found == Found::link       ? ELOOP
                      : reading.found == Found::notAFile ? EINVAL
                      : reading.found == Found::tooLarge ? EFBIG
                                                         : (reading.error ? reading.error : EIO);
    return Failed<std::error_code>{std::error_code(error, std::generic_category()),
                                   path.string() + " " + reading.refusal() + ": left as it is"};
}

} // namespace

// The phrases are worded to follow a path, as refusalFailure joins them: "<path> is a symbolic
// link, not followed: left as it is".
std::string Reading::refusal() const {
    switch (found) {
    case Found::text:
    case Found::missing:
        return {};
    case Found::link:
        return "is a symbolic link, not followed";
    case Found::notAFile:
        return "is a folder, FIFO, socket or device, not a file";
    case Found::tooLarge:
        return "is too large to be what it is named";
    case Found::unreadable:
        return "could not be read: " + std::error_code(error, std::generic_category()).message();
    }
    return {};
}

Reading read(const fs::path& path, std::size_t limit, Links links) {
    // Looked at before opening, so that a device is never opened (opening some has effects of its
    // own); the opened file is checked again below.
    struct stat before {};
    // With links followed, stat describes the target, so the link test below can only hold for
    // Links::refused, and a link whose target is gone counts as missing.
    const int looked =
        links == Links::refused ? ::lstat(path.c_str(), &before) : ::stat(path.c_str(), &before);
    if (looked != 0)
        return errno == ENOENT || errno == ENOTDIR ? refused(Found::missing)
                                                   : refused(Found::unreadable, errno);
    if (S_ISLNK(before.st_mode))
        return refused(Found::link);
    if (!S_ISREG(before.st_mode))
        return refused(Found::notAFile);
    // The name can change between the look and the open. O_NONBLOCK keeps the open of a FIFO put
    // there from waiting for a writer, and O_NOCTTY keeps a terminal from becoming the program's
    // controlling one.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::refused ? O_NOFOLLOW : 0);
    int opened = -1;
    do {
        opened = ::open(path.c_str(), flags);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return refused(Found::missing);
        // Under O_NOFOLLOW, ELOOP means that a link took the name after the look. When links are
        // followed it means a chain of links too long to resolve, which is an unreadable file.
        return errno == ELOOP && links == Links::refused ? refused(Found::link)
                                                         : refused(Found::unreadable, errno);
    }
    const OwnedDescriptor file(opened);
    struct stat info {};
    // Asks the descriptor, not the path, so type, size and stamp belong to the very file the bytes
    // come from.
    if (::fstat(file.get(), &info) != 0)
        return refused(Found::unreadable, errno);
    if (!S_ISREG(info.st_mode))
        return refused(Found::notAFile);
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        return refused(Found::tooLarge);
    Reading reading;
    reading.found = Found::text;
    // Taken before the first byte is read, so a change made to the file during the reading shows
    // as a difference when update compares stamps.
    reading.stamp = stampOf(info);
    reading.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    // One byte past the limit tells a file that grew since the look at its size.
    while (reading.text.size() <= limit) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refused(Found::unreadable, errno);
        // Only the end of the file makes a text. With a limit of 10, a file of 10 bytes goes round
        // once more and ends here; one that has grown to 11 leaves the loop and is too large.
        if (count == 0)
            return reading;
        reading.text.append(buffer, static_cast<std::size_t>(count));
    }
    return refused(Found::tooLarge);
}

Done<std::error_code> replace(const fs::path& path, std::string_view text, mode_t mode) {
    std::error_code made;
    // The result is not used, since it is also false when the folder already exists; only the
    // error code tells a failure.
    fs::create_directories(path.parent_path(), made);
    if (made)
        return Failed<std::error_code>{made, "Could not create the folder " + path.parent_path().string() +
                                                 ": " + made.message()};
    int error = 0;
    const std::optional<fs::path> temporary = writeTemporary(path, text, mode, error);
    if (!temporary)
        return fileFailure(error, "writing " + path.string());
    // The rename swaps the name in one step, so a reader opens either the old text or the new one,
    // whole.
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        // Saved before unlink, which may set errno itself.
        error = errno;
        ::unlink(temporary->c_str());
        return fileFailure(error, "writing " + path.string());
    }
    return done;
}

Expected<bool, std::error_code> update(const fs::path& path, const Change& change, std::size_t limit,
                                       mode_t mode) {
    std::error_code made;
    fs::create_directories(path.parent_path(), made);
    if (made)
        return Failed<std::error_code>{made, "Could not create the folder " + path.parent_path().string() +
                                                 ": " + made.message()};
    // The program's writers of the folder take turns; another program's are caught by the stamp.
    const OwnedDescriptor folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return fileFailure(errno, "opening the folder of " + path.string());
    // The lock belongs to this call's own opening of the folder, so threads of one process wait
    // for each other too. It is held through all the tries and ends when `folder` is closed on
    // return.
    while (::flock(folder.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return fileFailure(errno, "waiting for the other writers of " + path.string());
    // Each try reads afresh and calls `change` again, so `change` may run up to 16 times and must
    // work from the text it is given alone.
    for (int attempt = 0; attempt < updateTries; ++attempt) {
        const Reading reading = read(path, limit, Links::refused);
        if (!reading.isText() && reading.found != Found::missing)
            return refusalFailure(path, reading);
        // Keeps a missing file (none) apart from an empty one (an empty text).
        const std::optional<std::string> current =
            reading.isText() ? std::optional<std::string>(reading.text) : std::nullopt;
        const std::optional<std::string> next = change(current);
        // An unchanged text leaves the file and its time alone. For a missing file even an empty
        // text differs from none, so an empty file is made.
        if (!next || next == current)
            return false;
        int error = 0;
        // Written before the stamps are compared, so that the slow part is over and only the
        // rename follows the comparison.
        const std::optional<fs::path> temporary = writeTemporary(path, *next, mode, error);
        if (!temporary)
            return fileFailure(error, "writing " + path.string());
        // Another program put a new file in its place meanwhile: its text is the one to change.
        if (stampAt(path) != reading.stamp) {
            ::unlink(temporary->c_str());
            continue;
        }
        if (::rename(temporary->c_str(), path.c_str()) != 0) {
            error = errno;
            ::unlink(temporary->c_str());
            return fileFailure(error, "writing " + path.string());
        }
        return true;
    }
    // Reached only when the stamp differed at every try; each try has removed its temporary.
    return Failed<std::error_code>{std::make_error_code(std::errc::resource_unavailable_try_again),
                                   path.string() +
                                       " was replaced by another program at every try: left as it is"};
}

Expected<bool, std::error_code> remove(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Expected<bool, std::error_code>(false)
                                                   : fileFailure(errno, "removing " + path.string());
    // A folder, FIFO, socket or device is left standing and answered as nothing removed, not as a
    // failure.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    // A file that vanished between the look and this call is the same as one that was missing from
    // the start.
    if (::unlink(path.c_str()) != 0)
        return errno == ENOENT ? Expected<bool, std::error_code>(false)
                               : fileFailure(errno, "removing " + path.string());
    return true;
}

} // namespace corvella::host::HomeFiles
