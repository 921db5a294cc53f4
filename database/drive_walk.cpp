// DriveWalk: directories read on several threads, each node made by the thread that read
// its parent, so that the tree comes out the same whatever the threads' timing.
#include "database/drive_walk.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "database/path_limits.h"
#include "database/short_name.h"
#include "platform/descriptors.h"
#include "platform/dir_enum.h"
#include "platform/exclusions.h"
#include "platform/threads.h"

namespace {

// A directory that has been read, whose subdirectories are still to be opened. Its handle
// stays open for them while descriptors are plentiful, so that each is opened by its one
// name rather than a whole path; the last thread done with it closes it. Where keeping
// it would pass the walk's share of descriptors, it is closed at once and its
// subdirectories are opened from the top directory, one name at a time.
struct Opened {
    platform::DirHandle handle;
    mwb_element* next = nullptr;  // the next subdirectory to be opened
    std::size_t dos_length = 0;   // of the directory's DOS path, its backslash included
    // Of each subdirectory in order: its inode number as the directory listed it, and,
    // when the handle was closed, whether it was seen to have no subdirectories.
    std::vector<std::uint64_t> inodes;
    std::vector<bool> leaves;
    std::size_t taken = 0;      // subdirectories handed out
    std::atomic<int> users{1};  // the pending list, and every thread opening through it
};

// One subdirectory taken from the pending list.
struct Task {
    Opened* from = nullptr;
    mwb_element* node = nullptr;
    std::uint64_t inode = 0;
    bool leaf = false;
};

class Walker {
public:
    Walker(Mehrwegbaum& tree, mwb_element* top, const std::string& host, bool mounts_below,
           int descriptor_budget)
        : tree_(tree), top_(top), host_(host), mounts_below_(mounts_below),
          leaves_(platform::LeafRule::for_top(host)), budget_(descriptor_budget) {}

    ~Walker() {
        for (Opened* opened : pending_) delete opened;
    }

    // Reads the top directory; on the caller's thread, before any other thread starts.
    void read_top(std::size_t dos_length, WalkTally& tally) {
        Worker worker(*this, tally);
        platform::DirHandle handle;
        Opened* read = nullptr;
        auto open_top = [&](platform::DirHandle& h) {
            return open_waiting(h, top_, [&] { return h.open(host_); });
        };
        if (open_top(top_handle_) && open_top(handle))
            read = worker.read(handle, top_, host_, dos_length);
        std::lock_guard<std::mutex> lock(mutex_);
        push(read);
    }

    // Reads directories from the pending list until the walk is over: nothing is left and
    // no thread is reading, or a directory found no descriptor.
    void run(WalkTally& tally) {
        Worker worker(*this, tally);
        std::unique_lock<std::mutex> lock(mutex_);
        Task task = next_task(lock);
        while (task.node) {
            lock.unlock();
            Opened* read = worker.visit(task);
            lock.lock();
            --busy_;
            push(read);
            task = next_task(lock);
        }
    }

    // The directory that could not be opened for want of descriptors; empty when none.
    const std::string& stuck() const { return stuck_; }

    bool any_pending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !pending_.empty();
    }

private:
    struct Worker;

    void give_up(const std::string& stuck) {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        if (stuck_.empty()) stuck_ = stuck;
        wake_.notify_all();
    }

    // Opens a directory with `open` (which fills `handle`); an open that fails for want
    // of a descriptor is tried again after a wait, as other threads give theirs back.
    // When none comes, the walk ends, naming `node`: a directory is never taken as empty
    // because it could not be opened just then.
    template <typename Open>
    bool open_waiting(platform::DirHandle& handle, const mwb_element* node, Open open) {
        for (int attempt = 0;; ++attempt) {
            if (open()) return true;
            if (!handle.lacked_descriptor() || failed_) return false;
            if (!platform::wait_for_descriptor(attempt)) {
                give_up(host_path_of(node));
                return false;
            }
        }
    }

    // Whether a read directory may keep its descriptor for its subdirectories.
    bool keep_descriptor() {
        if (kept_.fetch_add(1, std::memory_order_relaxed) < budget_) return true;
        kept_.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }

    // The names from the top directory down to a node's.
    std::vector<std::string_view> names_of(const mwb_element* node) const {
        std::vector<std::string_view> names;
        for (const mwb_element* n = node; n != top_; n = n->parent) names.push_back(n->name_view());
        std::reverse(names.begin(), names.end());
        return names;
    }

    struct Worker {
        Worker(Walker& walker, WalkTally& tally)
            : walker(walker), tally(tally), space(walker.tree_) {}

        // Opens and reads one subdirectory; what it leaves for the pending list, if anything.
        Opened* visit(const Task& task) {
            const Opened& from = *task.from;
            const std::string_view name = task.node->name_view();
            const std::size_t dos_length = from.dos_length + task.node->name_length + 1;
            platform::DirHandle handle;
            bool opened = false;
            // Most directories hold no subdirectories; where the link count says so, the
            // directory is not read at all.
            if (from.handle.is_open()) {
                if (!from.handle.has_no_subdirectories(name, walker.leaves_))
                    opened = walker.open_waiting(handle, task.node, [&] {
                        return handle.open_below(from.handle, name, task.inode);
                    });
            } else if (!task.leaf) {
                const auto names = walker.names_of(task.node);
                opened = walker.open_waiting(handle, task.node, [&] {
                    return handle.open_path_below(walker.top_handle_, names, task.inode);
                });
            }
            walker.release(task.from);
            if (!opened) return nullptr;
            std::string path;
            if (walker.mounts_below_) path = walker.host_path_of(task.node);
            return read(handle, task.node, path, dos_length);
        }

        // Reads a directory and adds its subdirectories below `node`. Returns the
        // directory, with the handle, when it has some.
        Opened* read(platform::DirHandle& handle, mwb_element* node, const std::string& path,
                     std::size_t dos_length) {
            mwb_element* before = node->last_child;
            inodes.clear();
            reader.read(handle, walker.mounts_below_ ? std::string_view(path) : std::string_view());
            std::string_view name;
            bool is_directory = false;
            while (reader.next(name, is_directory)) {
                if (!is_directory || name == "." || name == "..") continue;
                if (name.size() > max_name_length) continue;  // a record cannot hold it
                // The subdirectory's walk path "path\name\*.*" and its zero must fit.
                if (dos_length + name.size() + 1 + 3 >= path_buffer_size) continue;
                if (walker.leaves_out(node, name)) continue;  // never entered either
                walker.tree_.add_unchained(space, node, name);
                inodes.push_back(reader.inode());
                ++tally.directories;
                tally.name_length += static_cast<std::int64_t>(name.size());
                if (!is_short_name(name)) tally.long_names = true;
            }
            reader.close();
            mwb_element* first = before ? before->next_sibling : node->first_child;
            if (!first) return nullptr;
            Opened* opened = new Opened;
            opened->next = first;
            opened->dos_length = dos_length;
            opened->inodes = std::move(inodes);
            if (walker.keep_descriptor()) {
                opened->handle = std::move(handle);
            } else {
                // What the link counts tell is asked now, while the directory is open.
                for (const mwb_element* n = first; n; n = n->next_sibling)
                    opened->leaves.push_back(
                        handle.has_no_subdirectories(n->name_view(), walker.leaves_));
                handle.close();
            }
            return opened;
        }

        Walker& walker;
        WalkTally& tally;
        Mehrwegbaum::NodeSpace space;
        platform::DirReader reader;
        std::vector<std::uint64_t> inodes;  // of the subdirectories of the directory read
    };

    // Whether the drive table's exclusions leave out the subdirectory `name` of `parent`.
    bool leaves_out(const mwb_element* parent, std::string_view name) const {
        if (excluded_.empty()) return false;
        if (excluded_.excludes_name(name)) return true;
        return excluded_.may_exclude_path(name) &&
               excluded_.excludes_path(host_path_of(parent).append(name));
    }

    // Host path of a node's directory, ending in "/".
    std::string host_path_of(const mwb_element* node) const {
        std::size_t length = host_.size();
        for (const mwb_element* n = node; n != top_; n = n->parent) length += n->name_length + 1u;
        std::string path(length, '/');
        host_.copy(path.data(), host_.size());
        std::size_t end = length;
        for (const mwb_element* n = node; n != top_; n = n->parent) {
            end -= n->name_length + 1u;
            n->name_view().copy(path.data() + end, n->name_length);
        }
        return path;
    }

    // Gives back a thread's hold on a read directory.
    void release(Opened* opened) {
        if (opened->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        if (opened->handle.is_open()) kept_.fetch_sub(1, std::memory_order_relaxed);
        delete opened;
    }

    // With the lock held: what a thread read goes on the pending list.
    void push(Opened* read) {
        if (!read) return;
        pending_.push_back(read);
        if (waiting_ > 0) wake_.notify_one();
    }

    // With the lock held: the next subdirectory to read, waiting while other threads may
    // still find some; none when the walk is over.
    Task next_task(std::unique_lock<std::mutex>& lock) {
        while (!failed_ && pending_.empty() && busy_ > 0) {
            ++waiting_;
            wake_.wait(lock);
            --waiting_;
        }
        if (failed_ || pending_.empty()) {
            wake_.notify_all();
            return {};
        }
        Opened* from = pending_.back();
        Task task{from, from->next, from->inodes[from->taken],
                  !from->leaves.empty() && from->leaves[from->taken]};
        ++from->taken;
        from->next = task.node->next_sibling;
        if (from->next) {
            from->users.fetch_add(1, std::memory_order_relaxed);
            if (waiting_ > 0) wake_.notify_one();
        } else {
            pending_.pop_back();  // the taker holds the list's use from now on
        }
        ++busy_;
        return task;
    }

    Mehrwegbaum& tree_;
    mwb_element* const top_;
    const std::string& host_;
    const bool mounts_below_;
    const platform::LeafRule leaves_;
    platform::DirHandle top_handle_;  // what subdirectories are opened from by their names
    const int budget_;                // read directories that may keep their descriptors
    std::atomic<int> kept_{0};        // those that do
    std::string stuck_;               // a directory no descriptor came for
    const platform::Exclusions& excluded_ = platform::exclusions();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Opened*> pending_;     // read directories with subdirectories to open, newest last
    int busy_ = 0;                     // threads reading a directory
    int waiting_ = 0;                  // threads waiting for one
    std::atomic<bool> failed_{false};  // descriptors ran out: every thread ends
};

}  // namespace

WalkTally walk_drive(Mehrwegbaum& tree, mwb_element* parent, const std::string& host,
                     std::size_t dos_length, int threads) {
    mwb_element* top = parent ? parent : &tree.root();
    // Every thread holds at most two descriptors of its own at once (a directory it opens
    // and, on the way down from the top, the one above it); the rest, less a reserve for
    // the program, are for read directories to keep. A thread the limit leaves no room for
    // would only wait for another's descriptors, so there are no more threads than that.
    const long room = platform::raise_descriptor_limit() - platform::open_descriptor_count() - 16;
    threads = static_cast<int>(std::clamp(room / 3, 1L, long{std::max(threads, 1)}));
    long spare = room - 3L * threads;
    int budget = static_cast<int>(std::clamp(spare, 0L, long{INT_MAX}));
    Walker walker(tree, top, host, platform::has_system_mounts_below(host), budget);
    std::vector<WalkTally> tallies(threads > 1 ? threads : 1);
    walker.read_top(dos_length, tallies[0]);
    {
        std::vector<std::jthread> helpers;
        if (threads > 1 && walker.any_pending()) {
            platform::SignalsHeld held;
            for (int i = 1; i < threads; ++i) {
                try {
                    helpers.emplace_back([&walker, &tally = tallies[i]] { walker.run(tally); });
                } catch (const std::exception&) {
                    break;  // fewer threads then
                }
            }
        }
        walker.run(tallies[0]);
    }  // the helpers end here
    WalkTally sum;
    for (const WalkTally& t : tallies) {
        sum.directories += t.directories;
        sum.name_length += t.name_length;
        sum.long_names = sum.long_names || t.long_names;
    }
    sum.stuck = walker.stuck();
    return sum;
}
