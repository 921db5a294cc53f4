// The one shape in which a host call that can fail says so: the value it produced, or a
// HostFailure with what the caller needs to tell its user (the kind, the system's error
// number, the path). Nothing in the host layer ends the process; the system turns a
// failure into its message once, where it decides what the failure means.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

enum class FailureKind {
    missing,      // the file, a directory on its path, or the path's drive does not exist
    not_regular,  // a FIFO, a device, a socket or a directory where a file was wanted
    too_large,    // larger than the reader's limit
    untrusted,    // a directory or file that someone else could change under us
    failed,       // any other failure; `error` says which
};

struct HostFailure {
    FailureKind kind = FailureKind::failed;
    int error = 0;     // errno of the failed call, 0 where no call failed
    std::string path;  // the path it concerned, as the caller gave it; may be empty
};

// A value or a failure. Checked with `if (result)`, read with `*result` or `->`.
template <class T> class HostResult {
public:
    HostResult(T value) : state_(std::move(value)) {}
    HostResult(HostFailure failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    const HostFailure& failure() const { return std::get<1>(state_); }
    bool missing() const { return !*this && failure().kind == FailureKind::missing; }

private:
    std::variant<T, HostFailure> state_;
};

// For a call that produces nothing but may fail.
template <> class HostResult<void> {
public:
    HostResult() = default;
    HostResult(HostFailure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }
    const HostFailure& failure() const { return *failure_; }
    bool missing() const { return failure_ && failure_->kind == FailureKind::missing; }

private:
    std::optional<HostFailure> failure_;
};

using HostStatus = HostResult<void>;

}  // namespace platform
