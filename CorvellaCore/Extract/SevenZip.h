#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// A normal extraction of `archive` into `output`; `type` may carry ".split".
std::vector<std::string> extractArguments(const std::string& type, const std::string& archive,
                                          const std::string& output, int threads);
// The technical listing of `archive`'s entries, on standard output (see ListingTotal).
std::vector<std::string> listArguments(const std::string& type, const std::string& archive);
// Stage one of a compressed tar: the decompressed stream goes to standard output.
std::vector<std::string> streamArguments(const std::string& type, const std::string& archive);
// Stage two of a compressed tar: a tar read from standard input is unpacked into `output`.
std::vector<std::string> tarArguments(const std::string& output);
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
// The options of the bubblewrap launcher that confine 7-Zip: the system read-only, the shared
// temporary and runtime folders and the user's `home` hidden behind empty ones, the helper and
// `readable` read-only, only `writable` writable, no network, its own process, IPC and host name
// namespaces, a new session, and an end when the program ends. The helper's path and its own
// arguments follow them. Paths are absolute; a later one is laid over an earlier one.
std::vector<std::string> confinementArguments(const std::string& helper, const std::vector<std::string>& readable,
                                              const std::optional<std::string>& writable,
                                              const std::string& home);

} // namespace SevenZip

} // namespace corvella
