#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvella {

// One row of a job queue window (the files being extracted or converted): the file's icon and
// name, under the name a progress bar while the job tells how far it got, a widget of the row's
// own where the job waits for an answer, and notes in a tone of their own.
struct JobRow {
    enum class Tone {
        // The palette's quieter text: waiting, stopped, what is being written now.
        quiet,
        // Green: the job ended well.
        good,
        // Red: the job failed.
        bad,
        // Orange: ended, with something the user should know.
        warning,
    };
    struct Note {
        QString text;
        Tone tone = Tone::quiet;
        // The symbol drawn before the text in the tone's colour; none when empty.
        QString symbol;
        // A long text goes on over more lines; else it stays on one line, cut in the middle.
        bool wraps = false;

        bool operator==(const Note&) const = default;
    };

    // Stays the same for the job's whole life in the queue: the row keeps its place and its
    // widget while the rest of it changes.
    std::uint64_t id = 0;
    // The file's name, shown on the first line (cut in the middle when long) and in full as its tip.
    QString title;
    // The file whose type gives the row its icon.
    QString file;
    // How far the job got, 0...1; a bar under the name while it is set.
    std::optional<double> progress;
    // Which widget the row holds under its name (the view's editor maker makes it); none when
    // empty. A change of it makes the widget again; while it stays, the widget stays with what
    // was typed into it.
    QString editor;
    std::vector<Note> notes;

    bool operator==(const JobRow&) const = default;
};

} // namespace corvella
