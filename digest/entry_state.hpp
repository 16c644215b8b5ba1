#pragma once

#include "digest/algorithm.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace digest {

// Where the check of one entry of a list stands.
enum class EntryOutcome : std::uint8_t {
    Waiting,
    Reading,
    Match,
    Mismatch,
    Missing,    // no file by that name
    Unreadable, // a file that cannot be opened or read, or that is no file a digest reads
    Cancelled,
};

struct EntryState {
    EntryOutcome outcome = EntryOutcome::Waiting;
    std::u16string reason; // Unreadable: the system's text
    bool folder = false;   // Unreadable: the entry names a folder
    // Match of an entry that may be a digest by several algorithms: the one that matched.
    std::optional<Algorithm> matchedBy = std::nullopt;
};

// The states of a list's entries, a byte each: a list of 200,000 entries keeps 200 KB of them,
// not 8 MB. What more a state says (the system's text of an unreadable entry, a folder, the
// algorithm that matched) is kept only for the few entries that have it.
class EntryStates {
  public:
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = EntryState;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = EntryState;

        Iterator(const EntryStates& states, std::size_t index) : states_(&states), index_(index) {}
        EntryState operator*() const { return (*states_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        const EntryStates* states_;
        std::size_t index_;
    };

    EntryStates() = default;
    explicit EntryStates(std::size_t count, EntryOutcome outcome = EntryOutcome::Waiting)
        : outcomes_(count, outcome) {}
    EntryStates(std::initializer_list<EntryState> states) { Append(states); }
    EntryStates(const std::vector<EntryState>& states) { Append(states); } // NOLINT: a copy

    std::size_t size() const { return outcomes_.size(); }
    bool empty() const { return outcomes_.empty(); }
    EntryOutcome outcome(std::size_t index) const { return outcomes_[index]; }
    EntryState operator[](std::size_t index) const {
        EntryState state{outcomes_[index], {}};
        if (const auto more = details_.find(index); more != details_.end()) {
            state.reason = more->second.reason;
            state.folder = more->second.folder;
            state.matchedBy = more->second.matchedBy;
        }
        return state;
    }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, outcomes_.size()}; }

    void Set(std::size_t index, EntryState state) {
        outcomes_[index] = state.outcome;
        if (!state.reason.empty() || state.folder || state.matchedBy)
            details_[index] = std::move(state);
        else if (!details_.empty())
            details_.erase(index);
    }

  private:
    template <typename States> void Append(const States& states) {
        outcomes_.reserve(states.size());
        for (const EntryState& state : states) {
            outcomes_.push_back(state.outcome);
            Set(outcomes_.size() - 1, state);
        }
    }

    std::vector<EntryOutcome> outcomes_;
    std::map<std::size_t, EntryState> details_;
};

} // namespace digest
