// Volume sets worked out from a folder listing of any names (each at most 255 bytes, as a file
// system allows): the chosen set names only listed entries, besides its first part.
#include "CorvellaCore/Extract/ArchiveVolumes.h"
#include "CorvellaCore/Extract/ExtractNaming.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(255);
    std::vector<std::string> siblings{name};
    while (input.remaining_bytes() > 0 && siblings.size() < 200)
        siblings.push_back(input.ConsumeRandomLengthString(255));
    const ArchiveVolumes volumes = ArchiveVolumes::resolve(name, siblings);
    for (const std::string& part : volumes.parts) {
        if (std::find(siblings.begin(), siblings.end(), part) == siblings.end())
            std::abort();
    }
    // A file name holds no "/" and no NUL; the folder named after it must name a new entry too.
    const std::string folder = ExtractNaming::folderName(name);
    if (folder.empty() || folder == "." || folder == "..")
        std::abort();
    if (name.find_first_of(std::string("/\0", 2)) == std::string::npos &&
        folder.find_first_of(std::string("/\0", 2)) != std::string::npos)
        std::abort();
    ExtractNaming::looksLikeArchive(name);
    ExtractNaming::holdsTar(name);
    return 0;
}
