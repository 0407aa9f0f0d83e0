#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella {

// One progress report of the 7-Zip console program.
struct SevenZipProgress {
    int percent = 0;
    std::optional<std::string> item;

    bool operator==(const SevenZipProgress&) const = default;
};

// What the program sends the 7-Zip console program and how it reads its answers back.
namespace SevenZip {

// The names the 7-Zip console program is installed under, in the order they are looked for: "7zz"
// (the one program 7-Zip's own Linux builds ship, and Debian's 7zip up to 22.01), then "7z" (what
// Debian's 7zip installs from 23 on, beside 7za and 7zr, which read fewer formats).
inline constexpr std::string_view programNames[] = {"7zz", "7z"};

// A normal extraction of `archive` into `output`; `type` may carry ".split".
std::vector<std::string> extractArguments(const std::string& type, const std::string& archive,
                                          const std::string& output, int threads);
// The technical listing of `archive`'s entries, on standard output (see ListingTotal).
std::vector<std::string> listArguments(const std::string& type, const std::string& archive);
// Stage one of a compressed tar: the decompressed stream goes to standard output.
std::vector<std::string> streamArguments(const std::string& type, const std::string& archive);
// Stage two of a compressed tar: a tar read from standard input is unpacked into `output`.
std::vector<std::string> tarArguments(const std::string& output);
// True when the list of formats that the program's information command ("7zz i") prints holds
// `format` ("Rar", "Rar5"): a line of its "Formats:" part whose name column names it, after the
// library's number (7-Zip that loads its formats from libraries prints it) and the flags.
bool listsFormat(std::string_view information, std::string_view format);
// True when the "Codecs:" part of the same text names `codec` ("Rar5") last on one of its lines.
// A format is read only where its codecs are there too: Debian's 7z lists the RAR formats and
// leaves their codecs to a package of their own.
bool listsCodec(std::string_view information, std::string_view codec);
// One thread per 4 GiB of memory, never more than the processors, at least one.
int threads(std::uint64_t physicalMemory, int cores);
// The newest complete progress line of one chunk of the progress stream, if any. The text is read
// by a plain scan, so its length costs time in proportion and never depth of the call stack.
std::optional<SevenZipProgress> progress(std::string_view text);
// One piece of the progress stream (no backspace or line break in it) read as a progress line: an
// optional run of spaces, 1 to 3 digits and "%", optionally a file count, optionally " - " and the
// item, then optional spaces; none when the piece is anything else.
std::optional<SevenZipProgress> progressLine(std::string_view piece);
// True when the text holds a password prompt.
bool asksForPassword(const std::string& text);
// 7-Zip's bytes as UTF-8 text: each invalid or cut sequence becomes one U+FFFD.
std::string decoded(std::string_view bytes);
// A path as 7-Zip writes it into its messages: a line feed in it is printed as "_", every other
// byte as it is; the result is decoded like 7-Zip's output.
std::string printedPath(std::string_view path);
// The failure an exit status and error text stand for; none means success. `archivePaths` are
// the paths the program was given (every volume of a set): lines that only name the archive are
// told apart by them, as 7-Zip prints them, so that a path holding " : ", a line break or a
// marker's words is never read as a message. `askedForPassword` tells whether 7-Zip asked for a
// password during the run: only then can the failure be a wrong password.
std::optional<ExtractFailure> failure(std::int32_t status, const std::string& standardError,
                                      const std::vector<std::string>& archivePaths, bool askedForPassword);
// The classification step of `failure(status, standardError, archivePaths, askedForPassword)`.
ExtractFailure failure(const std::string& text, const std::vector<std::string>& archivePaths,
                       bool askedForPassword);
// The links 7-Zip refused to create, one entry per refused link. 7-Zip prints each as its path
// and its target joined by " : ", and either may hold " : " itself: an entry holds every path the
// line can stand for (each split, shortest path first), relative to the output folder as 7-Zip
// printed it.
std::vector<std::vector<std::string>> skippedLinks(const std::string& standardError);
// One entry of the root folder that 7-Zip's system lives in: a folder, or a link (the libraries'
// folders of a merged system are links into /usr).
struct SystemEntry {
    std::string path;
    std::optional<std::string> linkTarget;
    bool operator==(const SystemEntry&) const = default;
};
// The root folder's entries the confined 7-Zip is given of the system, by absolute path; those
// absent from a machine are left out when it is looked at.
inline constexpr std::string_view systemEntryPaths[] = {"/usr", "/etc",  "/bin",   "/sbin",
                                                        "/lib", "/lib32", "/lib64", "/libx32"};
// The options of the bubblewrap launcher that confine 7-Zip: an empty root with only `system`
// (read-only folders and their links), its own /dev and /proc, the helper's folder read-only when
// the system does not hold it already (the helper alone where that folder is the root),
// `readable` read-only, only `writable` writable, the root made read-only last, no network, its
// own process, IPC and host name namespaces (the helper the first process of its own, with no
// reaper above it), a new session, and an end when the program ends. The helper's path and its
// own arguments follow them. Paths are absolute; a later one is laid over an earlier one.
// `readableFiles` are (descriptor, path) of files the launcher inherits open: each is shown
// read-only at its path, after `readable`.
std::vector<std::string>
confinementArguments(const std::string& helper, const std::vector<SystemEntry>& system,
                     const std::vector<std::string>& readable, const std::optional<std::string>& writable,
                     const std::vector<std::pair<int, std::string>>& readableFiles = {});

} // namespace SevenZip

} // namespace corvella
