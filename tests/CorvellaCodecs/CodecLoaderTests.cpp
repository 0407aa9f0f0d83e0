/*
 * Checks that the converter module is loaded on first use, once per loader, and that a failed load
 * turns into a clear error for every conversion. A CodecLoader gets a list of candidate files and
 * a log; QuickConverter asks it for an image codec or a video exporter, and the tests follow that
 * path with real files. Because a loaded module stays in the process, tests that need it absent at
 * the start may run in a fresh one. The log is part of the contract: it shows whether a load
 * succeeded and why it failed.
 */
#include "CorvellaApp/QuickConvert/QuickConverter.h"
#include "CorvellaCodecs/CodecLibrary.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "tests/CorvellaCodecs/MediaFixtures.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using QuickConverter::Failure;

// The built module: the real file the program loads.
const QString builtModule = QStringLiteral(CORVELLA_TEST_CODEC_MODULE);

// Searches the kernel's list of this process's mapped files. Any path containing the fragment
// counts, so callers pass the module's file name.
bool mapped(const std::string& fragment) {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find(fragment) != std::string::npos;
}

// The file whose code or data holds `address` (a vtable tells which copy of a class an object is).
std::string fileHolding(const void* address) {
    Dl_info info{};
    // dladdr returns 0 when no loaded file holds the address. The empty result then differs from
    // every real path.
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

// Reads the first word of the object, where a polymorphic object keeps its vtable pointer. The
// object must not be null, so callers check that first.
std::string vtableFileOf(const void* object) {
    return fileHolding(*static_cast<void* const*>(object));
}

// A module once loaded stays for the rest of the process: whether one is loaded is checked in a
// process where no earlier test loaded it.

TEST(CodecLoaderTest, LoadsTheModuleOnFirstUseAndConvertsThroughIt) {
    // A true result means the body was left to a fresh process, so this one must not run it too.
    if (test::ranInFreshProcess(mapped("corvella-codecs.so")))
        return;
    test::TemporaryDirectory folder;
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const fs::path source = folder.file("red.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(source.string()), "png"));

    // A missing file first: the loader goes on to the next place.
    CodecLoader loader(
        {folder.path().string().c_str() + QStringLiteral("/missing/corvella-codecs.so"), builtModule},
        test::simulatedHost().log);
    EXPECT_FALSE(loader.tried());
    EXPECT_FALSE(mapped("corvella-codecs.so")) << "nothing loads the module before it is asked for";

    QuickConverter::ImageOptions options;
    options.format = ImageFormat::jpeg;
    // This is the first request to the loader, so the module is loaded here, after the missing
    // candidate was passed over.
    const auto codec = QuickConverter::imageCodec(loader);
    ASSERT_TRUE(codec);
    const auto converted =
        QuickConverter::convertImage(test::simulatedHost().fileOperations, source.string(), options, **codec);
    ASSERT_TRUE(converted) << converted.text();
    const std::string made = *converted;

    EXPECT_TRUE(loader.tried());
    EXPECT_TRUE(mapped("corvella-codecs.so"));
    // The codec used is the module's own, not the copy this test program links.
    ASSERT_NE(loader.images(), nullptr);
    ASSERT_NE(loader.videos(), nullptr);
    // Both sides are made canonical, so a link or a different spelling of the same path does not
    // count as another file.
    EXPECT_EQ(QFileInfo(QString::fromStdString(vtableFileOf(loader.images()))).canonicalFilePath(),
              QFileInfo(builtModule).canonicalFilePath());
    EXPECT_EQ(QFileInfo(QString::fromStdString(vtableFileOf(loader.videos()))).canonicalFilePath(),
              QFileInfo(builtModule).canonicalFilePath());
    QImageReader reader(QString::fromStdString(made));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(30, 10));

    // The media export works from the module too: a sound file becomes an M4A.
    const fs::path sound = folder.file("tone.wav");
    // A short tone is enough: 0.2 s at 22050 samples a second is 4410 samples.
    ASSERT_TRUE(test::writeWave(sound, 0.2));
    EXPECT_EQ(loader.videos()->check(sound.string(), VideoPreset::audioM4A),
              VideoExport::Compatibility::compatible);
    const auto exporter = QuickConverter::videoExport(loader);
    ASSERT_TRUE(exporter);
    const auto sounded = QuickConverter::convertVideo(
        test::simulatedHost().fileOperations, test::simulatedHost().executor, sound.string(),
        VideoPreset::audioM4A, [](double) {}, {}, **exporter);
    ASSERT_TRUE(sounded) << sounded.text();
    const std::string exported = *sounded;
    EXPECT_EQ(fs::path(exported).extension(), ".m4a");
    EXPECT_GT(fs::file_size(exported), 0u);

    // Loaded once: later calls give the same library.
    EXPECT_NE(loader.library(), nullptr);
    EXPECT_EQ(loader.library(), loader.library());
    EXPECT_TRUE(
        test::simulatedHost().log.contains(host::LogCategory::quickConvert, "loaded the converters from"));
}

TEST(CodecLoaderTest, ConversionsStartingAtOnceLoadTheModuleOnce) {
    // Needs no fresh process: it counts this loader's log lines and does not ask whether the
    // module is mapped.
    CodecLoader loader({builtModule}, test::simulatedHost().log);
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock.
    std::vector<ImageCodec*> seen(8, nullptr);
    {
        // A jthread joins when destroyed, so the end of this block guarantees that every slot is
        // written before it is read.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&loader, &seen, i] { seen[i] = loader.images(); });
    }
    for (ImageCodec* codec : seen)
        EXPECT_EQ(codec, seen.front());
    EXPECT_NE(seen.front(), nullptr);
    int loads = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const auto& line : test::simulatedHost().log.lines())
        loads += line.message.find("loaded the converters from") != std::string::npos;
    EXPECT_EQ(loads, 1);
}

// What the module's codecs report while they work reaches the program's log.
TEST(CodecLoaderTest, WhatTheModulesCodecsReportReachesTheLog) {
    test::TemporaryDirectory folder;
    CodecLoader loader({builtModule}, test::simulatedHost().log);
    ImageCodec* codec = loader.images();
    ASSERT_NE(codec, nullptr);
    // The name promises a PNG but the content is text, so reading the details fails inside the
    // module and a report is due.
    const fs::path text = folder.write("notes.png", "this is text, not a picture");
    EXPECT_EQ(codec->metadata(text.string()), std::nullopt);
    EXPECT_TRUE(test::simulatedHost().log.contains(host::LogCategory::quickConvert,
                                                   "couldn't read the details of " + text.string()));
}

TEST(CodecLoaderTest, WhenNoModuleLoadsEveryConversionFailsWithTheMessageAndTheReasonIsLogged) {
    // The last check demands that the module is not mapped, which an earlier test in the same
    // process could have spoiled.
    if (test::ranInFreshProcess(mapped("corvella-codecs.so")))
        return;
    test::TemporaryDirectory folder;
    // Carries the module's own file name, so the failure must come from its content.
    const fs::path notALibrary = folder.write("corvella-codecs.so", "plain text, no library\n");
    // A real library without the entry point (a module built against another interface looks so).
    const QString withoutEntry =
        QString::fromStdString(fileHolding(reinterpret_cast<const void*>(&qVersion)));
    // An empty path would turn the "no entry point" case into a different failure.
    ASSERT_FALSE(withoutEntry.isEmpty());

    // Each row pairs the files to try with a text that the logged reason must contain.
    const struct {
        const char* name;
        std::vector<QString> candidates;
        std::string logged;
    } cases[] = {
        {"nowhere to look", {}, "no place to look"},
        {"missing file", {QString::fromStdString(folder.file("none.so").string())}, "none.so: not found"},
        {"not a library", {QString::fromStdString(notALibrary.string())}, notALibrary.string()},
        {"no entry point", {withoutEntry}, codecLibraryEntryName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of one line below covers this loader alone.
        test::simulatedHost().log.clear();
        CodecLoader loader(c.candidates, test::simulatedHost().log);
        // Each round asks the loader four times, so eight requests in all must leave a single log
        // line.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(loader.images(), nullptr);
            EXPECT_EQ(loader.videos(), nullptr);
            const auto codec = QuickConverter::imageCodec(loader);
            EXPECT_FALSE(codec) << "the loader gave a codec";
            // EXPECT_FALSE lets the test go on, and the failure may be read only when there is
            // one.
            if (!codec) {
                EXPECT_EQ(codec.kind(), Failure::convertersMissing);
                EXPECT_EQ(QuickConverter::text(codec.failure()),
                          QuickConverter::description(Failure::convertersMissing));
                EXPECT_FALSE(QuickConverter::text(codec.failure()).isEmpty());
            }
            EXPECT_FALSE(QuickConverter::videoExport(loader));
        }
        // Logged once, with the reason, and not tried again on the next file.
        const auto lines = test::simulatedHost().log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, host::LogLevel::error);
        EXPECT_NE(lines[0].message.find("couldn't load the converters"), std::string::npos)
            << lines[0].message;
        EXPECT_NE(lines[0].message.find(c.logged), std::string::npos) << lines[0].message;
    }
    EXPECT_FALSE(mapped("corvella-codecs.so"));
}

TEST(CodecLoaderTest, ThePlacesToLookStartBesideTheProgram) {
    const std::vector<QString> candidates = CodecLoader::defaultCandidates();
    // One place beside the program and at least one more.
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates.front(),
              QDir(QCoreApplication::applicationDirPath()).filePath("corvella-codecs.so"));
    for (const QString& candidate : candidates) {
        EXPECT_TRUE(QDir::isAbsolutePath(candidate)) << candidate.toStdString();
        // The first candidate lies directly in the program's folder, so it is exempt from the
        // "corvella" folder the others must end in.
        EXPECT_TRUE(candidate.endsWith("/corvella/corvella-codecs.so") || candidate == candidates.front())
            << candidate.toStdString();
    }
}

} // namespace
} // namespace corvella
