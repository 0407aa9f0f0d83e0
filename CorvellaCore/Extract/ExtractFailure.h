#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <string>

namespace corvella {

// Why an extraction failed, or did not run to its end.
enum class ExtractFailureKind {
    missingPart, // a volume of a multi-part set is absent; `text` is its file name
    other,       // anything not recognised; `text` is the last meaningful error line
    wrongPassword,
    noSpace,
    notAnArchive,
    damaged,      // data or headers are corrupt; what was extracted is kept
    solidRar,     // a solid RAR archive, which the only program here that reads RAR cannot unpack
    oldRar,       // compressed by RAR 1.5 or 2.0, which the only program here that reads RAR cannot unpack
    rarFeature,   // sound RAR headers that the only program here that reads RAR refuses all the same
    missingFile,  // the file handed over is not there; `text` is its file name
    notAFile,     // a folder, FIFO, socket or device stands where a part should be; `text` is its name
    encrypted,    // encrypted, and the only program here that reads the format cannot decrypt
    notPermitted, // the user may not read a part (its permissions); `text` is its file name
    cannotWrite,  // the destination folder cannot be written to
    cancelled,    // the run was stopped, or a password prompt was declined
};

// An extraction's failure: its kind and, for the kinds that say so, the name or line it is about.
struct ExtractFailure : Failed<ExtractFailureKind> {
    using Kind = ExtractFailureKind;

    ExtractFailure(Kind kind = Kind::other, std::string text = {}) : Failed<Kind>{kind, std::move(text)} {}
    ExtractFailure(Failed<Kind> failed) : Failed<Kind>(std::move(failed)) {}

    bool operator==(const ExtractFailure&) const = default;

    static ExtractFailure missingPart(std::string name) { return {Kind::missingPart, std::move(name)}; }
    static ExtractFailure other(std::string line) { return {Kind::other, std::move(line)}; }
    static ExtractFailure wrongPassword() { return {Kind::wrongPassword, {}}; }
    static ExtractFailure noSpace() { return {Kind::noSpace, {}}; }
    static ExtractFailure notAnArchive() { return {Kind::notAnArchive, {}}; }
    static ExtractFailure damaged() { return {Kind::damaged, {}}; }
    static ExtractFailure solidRar() { return {Kind::solidRar, {}}; }
    static ExtractFailure oldRar() { return {Kind::oldRar, {}}; }
    static ExtractFailure rarFeature() { return {Kind::rarFeature, {}}; }
    static ExtractFailure missingFile(std::string name) { return {Kind::missingFile, std::move(name)}; }
    static ExtractFailure notAFile(std::string name) { return {Kind::notAFile, std::move(name)}; }
    static ExtractFailure encrypted() { return {Kind::encrypted, {}}; }
    static ExtractFailure notPermitted(std::string name) { return {Kind::notPermitted, std::move(name)}; }
    static ExtractFailure cannotWrite() { return {Kind::cannotWrite, {}}; }
    static ExtractFailure cancelled() { return {Kind::cancelled, {}}; }
};

// What an extraction step returns: its value, or why the extraction fails.
template <typename T>
using ExtractExpected = Expected<T, ExtractFailureKind>;

} // namespace corvella
