/*
 * Finds the codec module among a list of paths, loads it at run time and hands out the picture
 * codec and video export inside it. Both accessors go through library(), where one call_once
 * guards load(), so threads that arrive together wait for a single attempt. load() takes the first
 * candidate that yields a library and otherwise logs the reason each one failed.
 */
#include "CorvellaCodecs/CodecLoader.h"

#include "CorvellaCodecs/CodecLibrary.h"
#include "Host/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

#ifndef CORVELLA_CODECS_RELATIVE_DIR
#define CORVELLA_CODECS_RELATIVE_DIR "../lib/corvella"
#endif
#ifndef CORVELLA_CODECS_INSTALL_DIR
#define CORVELLA_CODECS_INSTALL_DIR "/usr/local/lib/corvella"
#endif

namespace corvella {

CodecLoader::CodecLoader(std::vector<QString> candidates, host::Log& log)
    : candidates_(std::move(candidates)), log_(log) {}

// Defined here because the header only forward-declares QLibrary, and unique_ptr needs the
// complete type to delete it.
CodecLoader::~CodecLoader() = default;

std::vector<QString> CodecLoader::defaultCandidates() {
    std::vector<QString> candidates;
    const QString name = QString::fromLatin1(codecModuleFileName);
    // applicationDirPath() needs an application object; without one only the install folder is
    // offered.
    if (QCoreApplication::instance()) {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        candidates.push_back(programFolder.filePath(name));
        candidates.push_back(
            QDir::cleanPath(programFolder.filePath(QStringLiteral(CORVELLA_CODECS_RELATIVE_DIR "/") + name)));
    }
    const QString installed = QDir(QStringLiteral(CORVELLA_CODECS_INSTALL_DIR)).filePath(name);
    // With the default folders, a program in /usr/local/bin has its relative path cleaned to
    // /usr/local/lib/corvella, the install folder itself, which is then not listed twice.
    if (std::find(candidates.begin(), candidates.end(), installed) == candidates.end())
        candidates.push_back(installed);
    return candidates;
}

void CodecLoader::load() {
    host::Log& log = log_;
    QStringList reasons;
    for (const QString& candidate : candidates_) {
        if (!QFileInfo::exists(candidate)) {
            reasons << candidate + QStringLiteral(": not found");
            continue;
        }
        auto module = std::make_unique<QLibrary>(candidate);
        // Never unmapped, not even at exit (Qt 6.8 closes the libraries it loaded then): the
        // converters the module made live as long as the process, and the module holds them.
        module->setLoadHints(QLibrary::PreventUnloadHint);
        if (!module->load()) {
            reasons << module->errorString();
            continue;
        }
        // The cast checks nothing: the entry name alone vouches for the signature.
        const auto entry = reinterpret_cast<CodecLibraryEntry>(module->resolve(codecLibraryEntryName));
        if (!entry) {
            // A module built for another version of the interface has another entry point.
            reasons << candidate + QStringLiteral(": no ") + QLatin1String(codecLibraryEntryName);
            module->unload();
            continue;
        }
        // The module owns this object, a static of its entry function, so it is not deleted here.
        library_ = entry();
        if (library_) {
            // Kept loaded for the life of the process (a QLibrary going away leaves it loaded).
            module_ = std::move(module);
            log.info(host::LogCategory::quickConvert,
                     "loaded the converters from " + candidate.toStdString());
            // Captures the log itself, not this loader; the log must outlive any report from the
            // codecs.
            library_->setReport([&log = log_](const std::string& problem) {
                log.info(host::LogCategory::quickConvert, problem);
            });
            return;
        }
        reasons << candidate + QStringLiteral(": the module gave no converters");
    }
    // Every failed candidate adds a reason, so only an empty list gets here with none.
    if (reasons.isEmpty())
        reasons << QStringLiteral("no place to look");
    log.error(host::LogCategory::quickConvert,
              "couldn't load the converters: " + reasons.join(QStringLiteral("; ")).toStdString());
}

CodecLibrary* CodecLoader::library() {
    std::call_once(once_, [this] {
        // Set before loading, so tried() can be true while library_ is still null.
        tried_ = true;
        load();
    });
    return library_;
}

ImageCodec* CodecLoader::images() {
    CodecLibrary* loaded = library();
    return loaded ? &loaded->images() : nullptr;
}

VideoExport* CodecLoader::videos() {
    CodecLibrary* loaded = library();
    return loaded ? &loaded->videos() : nullptr;
}

} // namespace corvella
