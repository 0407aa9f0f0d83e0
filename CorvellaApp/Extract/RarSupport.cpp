#include "CorvellaApp/Extract/RarSupport.h"

#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "Host/ChildProcesses.h"
#include "Host/FileTree.h"
#include "Host/Log.h"
#include "Host/Paths.h"

#include <array>
#include <map>
#include <mutex>

namespace corvella::RarSupport {

namespace {

// The information 7-Zip prints about itself: its formats, codecs and hashers. None when it cannot
// be run.
std::optional<std::string> information(const ExtractServices& system, const std::filesystem::path& program) {
    const auto failed = [&system](const std::string& why) {
        system.log.error(host::LogCategory::extract, "couldn't ask 7-Zip for its formats: " + why);
        return std::nullopt;
    };
    auto made = host::Pipe::make();
    if (!made)
        return failed(made.text());
    const std::shared_ptr<host::Pipe> output = *made;
    const auto started =
        system.childProcesses.start(host::ProcessLaunch{program, {"i"}, -1, output->writeEnd(), -1, true, {}, {}, true});
    output->closeWrite();
    if (!started)
        return failed(started.text());
    std::string text;
    std::array<char, 16384> buffer;
    while (true) {
        const auto count = output->read(buffer.data(), buffer.size());
        if (count <= 0)
            break;
        // The list is a few kilobytes; more is not 7-Zip's.
        if (text.size() < (1u << 20))
            text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    if ((*started)->waitForExit() != 0)
        return std::nullopt;
    return text;
}

} // namespace

bool sevenZipOpensRar(const ExtractServices& system) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, bool> answers;
    const std::filesystem::path found = SevenZipProcess::helperPath(system.paths, system.childProcesses);
    const std::filesystem::path program = system.fileTree.resolved(found).value_or(found);
    {
        std::lock_guard lock(mutex);
        if (const auto known = answers.find(program); known != answers.end())
            return known->second;
    }
    const std::optional<std::string> text = information(system, program);
    // The formats read the archives' headers; without the codecs that unpack RAR's methods only
    // stored entries would come out.
    const bool opens = text && (SevenZip::listsFormat(*text, "Rar") || SevenZip::listsFormat(*text, "Rar5")) &&
                       (SevenZip::listsCodec(*text, "Rar3") || SevenZip::listsCodec(*text, "Rar5"));
    // A 7-Zip that could not be run is asked again next time.
    if (text) {
        std::lock_guard lock(mutex);
        answers[program] = opens;
    }
    return opens;
}

std::optional<std::filesystem::path> bsdtarPath(host::ChildProcesses& processes) {
    return processes.findExecutable("bsdtar");
}

Reader reader(const ExtractServices& system) {
    if (sevenZipOpensRar(system))
        return Reader::sevenZip;
    if (bsdtarPath(system.childProcesses))
        return Reader::bsdtar;
    return Reader::none;
}

bool opensRar(const ExtractServices& system) {
    return bsdtarPath(system.childProcesses) || sevenZipOpensRar(system);
}

} // namespace corvella::RarSupport
