#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"

#include <cstdint>
#include <optional>
#include <string>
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
// Stage one of a compressed tar: the decompressed stream goes to standard output.
std::vector<std::string> streamArguments(const std::string& type, const std::string& archive);
// Stage two of a compressed tar: a tar read from standard input is unpacked into `output`.
std::vector<std::string> tarArguments(const std::string& output);
// One thread per 4 GiB of memory, never more than the processors, at least one.
int threads(std::uint64_t physicalMemory, int cores);
// The newest complete progress line of one chunk of the progress stream, if any.
std::optional<SevenZipProgress> progress(const std::string& text);
// True when the text holds a password prompt.
bool asksForPassword(const std::string& text);
// The failure an exit status and error text stand for; none means success. `archivePaths` are
// the paths the program was given (every volume of a set): lines that only name the archive are
// told apart by them, so that a path holding " : " or a marker's words is never read as a message.
std::optional<ExtractFailure> failure(std::int32_t status, const std::string& standardError,
                                      const std::vector<std::string>& archivePaths);
// The classification step of `failure(status, standardError, archivePaths)`.
ExtractFailure failure(const std::string& text, const std::vector<std::string>& archivePaths);
// The paths, relative to the output folder as 7-Zip printed them, of links it refused to create.
std::vector<std::string> skippedLinks(const std::string& standardError);
// The confinement profile for the sandbox launcher, where the system has one.
std::string sandboxProfile(const std::string& helper, const std::vector<std::string>& readable,
                           const std::optional<std::string>& writable);

} // namespace SevenZip

} // namespace corvella
