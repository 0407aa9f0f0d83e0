/*
 * Answers file-system queries from a flat list of added items, with no tree structure behind it.
 * Folder relations are worked out by comparing path strings on each call, so paths have to be
 * spelled the same way throughout. The status lookup decides what exists, and listing, walking and
 * opening all start from it. An opened folder keeps only its path and a reference to the tree, and
 * passes its queries back. Failures carry errno values, as a real disk's would.
 */
#include "tests/support/ScriptedFileTree.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace corvella::test {

namespace {

// `path` lies below `folder` (not at it).
bool isBelow(const std::string& path, const std::string& folder) {
    // The closing slash keeps siblings apart: "/a/b" is below "/a", but "/ab" is not. The root "/"
    // already ends in one and must not become "//".
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    return path.size() > prefix.size() && path.starts_with(prefix);
}

Failed<std::error_code> fail(int error, const std::string& what) {
    return host::fileFailure(error, what);
}

} // namespace

void ScriptedFileTree::add(const std::string& path, Status status) {
    // The number is the item's position counted from 1: the third item added gets 3, whatever
    // numbers the others were given.
    if (status.inode == 0)
        status.inode = items_.size() + 1;
    // Growing the vector may move the items, so a pointer from find() does not hold across an add.
    items_.push_back({path, std::filesystem::path(path).filename().string(), status});
}

void ScriptedFileTree::addFile(const std::string& path, std::int64_t bytes) {
    Status status;
    status.kind = Kind::regular;
    status.allocatedBytes = bytes;
    add(path, status);
}

// Compares the text exactly, without normalizing "..", doubled or trailing slashes. When a path
// was added twice, the first one answers.
const ScriptedFileTree::Item* ScriptedFileTree::find(const std::string& path) const {
    for (const Item& item : items_)
        if (item.path == path)
            return &item;
    return nullptr;
}

bool ScriptedFileTree::exists(const std::filesystem::path& path) const {
    return status(path).has_value();
}

bool ScriptedFileTree::isSymbolicLink(const std::filesystem::path& path) const {
    const Item* item = find(path.string());
    return item && item->status.kind == Kind::symbolicLink;
}

// Follows no links: a path that exists comes back as it was given, even when it names a symbolic
// link.
std::optional<std::filesystem::path> ScriptedFileTree::resolved(const std::filesystem::path& path) const {
    if (!exists(path))
        return std::nullopt;
    return path;
}

Expected<std::vector<std::string>, std::error_code>
ScriptedFileTree::listNames(const std::filesystem::path& folder) const {
    const std::optional<Status> found = status(folder);
    if (!found)
        return fail(ENOENT, "list " + folder.string());
    if (found->kind != Kind::directory)
        return fail(ENOTDIR, "list " + folder.string());
    const std::string base = folder.string();
    std::vector<std::string> names;
    for (const Item& item : items_) {
        if (!isBelow(item.path, base))
            continue;
        // Cuts the folder and its slash off, then keeps the first component. Listing "/a" with an
        // item "/a/b/c.txt" leaves "b/c.txt" and yields "b", so folders that were never added
        // themselves are listed too.
        const std::string rest = item.path.substr(base.ends_with('/') ? base.size() : base.size() + 1);
        const std::string name = rest.substr(0, rest.find('/'));
        // Several items below one subfolder yield the same name, which must be listed once.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// Sums regular files at or below the path; a path that is not there gives 0 instead of an error.
std::int64_t ScriptedFileTree::allocatedSize(const std::filesystem::path& path) const {
    const std::string base = path.string();
    std::int64_t bytes = 0;
    for (const Item& item : items_)
        if ((item.path == base || isBelow(item.path, base)) && item.status.kind == Kind::regular)
            bytes += item.status.allocatedBytes;
    return bytes;
}

std::optional<host::FileTree::Status> ScriptedFileTree::status(const std::filesystem::path& path) const {
    const std::string wanted = path.string();
    // An added item comes before the folder implied by its contents, so a status the test gave is
    // never replaced by the bare one below.
    if (const Item* item = find(wanted))
        return item->status;
    // A folder that holds what was added below it.
    for (const Item& item : items_) {
        if (isBelow(item.path, wanted)) {
            // Only the kind is set; the other fields keep their defaults, as no item supplies
            // them.
            Status folder;
            folder.kind = Kind::directory;
            return folder;
        }
    }
    return std::nullopt;
}

// The options are ignored. `visit` must not add to the tree, since the loop runs over the live
// list.
Done<std::error_code> ScriptedFileTree::walk(const std::filesystem::path& root, const WalkOptions&,
                                             const std::function<WalkStep(const WalkItem&)>& visit) const {
    const std::optional<Status> found = status(root);
    if (!found)
        return fail(ENOENT, "walk " + root.string());
    if (found->kind != Kind::directory)
        return fail(ENOTDIR, "walk " + root.string());
    const std::string base = root.string();
    std::vector<std::string> skipped;
    for (const Item& item : items_) {
        if (!isBelow(item.path, base))
            continue;
        // Skipping affects only items that come later in the list, so a folder has to be added
        // before its contents for skipDescendants to hide them.
        if (std::any_of(skipped.begin(), skipped.end(),
                        [&](const std::string& folder) { return isBelow(item.path, folder); }))
            continue;
        const WalkStep step = visit(WalkItem{item.path, item.name, item.status});
        // Stopping early still counts as success.
        if (step == WalkStep::stop)
            break;
        if (step == WalkStep::skipDescendants)
            skipped.push_back(item.path);
    }
    return done;
}

namespace {

// A scripted folder as one opened: every call goes to the tree by its path; nothing changes.
class ScriptedOpenedFolder final : public host::FileTree::OpenedFolder {
public:
    // Holds the tree by reference, so the tree must outlive each folder opened from it.
    ScriptedOpenedFolder(const ScriptedFileTree& tree, std::filesystem::path path)
        : tree_(tree), path_(std::move(path)) {}
    const std::filesystem::path& path() const override { return path_; }
    // The same default identity for every folder, so it cannot tell two of them apart.
    host::FileTree::FolderIdentity identity() const override { return {}; }
    Expected<std::vector<std::string>, std::error_code> listNames() const override {
        return tree_.listNames(path_);
    }
    std::optional<host::FileTree::Status> status(const std::string& name) const override {
        return tree_.status(path_ / name);
    }
    std::int64_t allocatedSize() const override { return tree_.allocatedSize(path_); }
    Done<std::error_code> moveToTrash(const std::string& name) override {
        return fail(ENOTSUP, "move " + (path_ / name).string());
    }
    Done<std::error_code> removePermanently(const std::string& name) override {
        return fail(ENOTSUP, "remove " + (path_ / name).string());
    }
    // Nothing can be removed: every item of `files/` and `expunged/` stays.
    int emptyAsTrash(const std::function<bool()>&) override {
        // Counts top-level names only: two in `files/` and one in `expunged/` give 3, however much
        // lies below them. A part that cannot be listed adds nothing.
        int failures = 0;
        for (const char* part : {"files", "expunged"})
            if (const auto names = tree_.listNames(path_ / part))
                failures += static_cast<int>(names->size());
        return failures;
    }
    Done<std::error_code> checkStillAtPath() const override { return tree_.checkLocation(path_); }

private:
    const ScriptedFileTree& tree_;
    std::filesystem::path path_;
};

} // namespace

Expected<std::unique_ptr<host::FileTree::OpenedFolder>, std::error_code>
ScriptedFileTree::openFolder(const std::filesystem::path& path, Reach) const {
    // Run first so that a link fails with ELOOP and a missing path with ENOENT; the kind check
    // below would report the link as ENOTDIR.
    if (auto reached = checkLocation(path); !reached)
        return reached.failure();
    const std::optional<Status> found = status(path);
    if (!found || found->kind != Kind::directory)
        return fail(ENOTDIR, "open " + path.string());
    return std::unique_ptr<OpenedFolder>(std::make_unique<ScriptedOpenedFolder>(*this, path));
}

// Looks at the path's own item only; links among its parent folders are not noticed. A regular
// file passes, which is why openFolder checks the kind itself.
Done<std::error_code> ScriptedFileTree::checkLocation(const std::filesystem::path& path) const {
    if (isSymbolicLink(path))
        return fail(ELOOP, "check " + path.string());
    if (!exists(path))
        return fail(ENOENT, "check " + path.string());
    return done;
}

// Fails the same way whether or not the item exists, as the tree is not consulted.
Done<std::error_code> ScriptedFileTree::moveToTrash(const std::filesystem::path& folder,
                                                    const std::string& name) {
    return fail(ENOTSUP, "move " + (folder / name).string());
}

} // namespace corvella::test
