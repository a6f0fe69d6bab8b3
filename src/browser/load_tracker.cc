#include "browser/load_tracker.h"

namespace quorvana::browser {

namespace {

using State = LoadTracker::State;

// A load of this generation has been reported started (and not given up).
bool HasStarted(State state) {
  switch (state) {
    case State::kIdle:
    case State::kRequested:
    case State::kGivenUp:
      return false;
    case State::kLoading:
    case State::kFinished:
    case State::kSettling:
    case State::kComplete:
    case State::kFailed:
      return true;
  }
  return false;
}

}  // namespace

std::uint64_t LoadTracker::Request() {
  state_ = State::kRequested;
  fenced_ = true;
  http_status_ = 0;
  return ++generation_;
}

void LoadTracker::PassFence(std::uint64_t generation) {
  // A marker of an earlier generation leaves the fence up: GiveUp or Forget
  // came before it, and what the engine still reports is the old load's.
  if (generation == generation_) fenced_ = false;
}

void LoadTracker::GiveUp() {
  ++generation_;
  state_ = State::kGivenUp;
  http_status_ = 0;  // a load given up has no status of its own
}

bool LoadTracker::Started(bool crawling) {
  if (Fenced()) return false;
  if (crawling && HasStarted(state_)) return false;
  // The host's load, or one the user started in the page.
  state_ = State::kLoading;
  http_status_ = 0;
  return true;
}

bool LoadTracker::Ended(bool crawling, std::optional<int> http_status) {
  if (Fenced()) return false;
  if (!HasStarted(state_)) return false;  // the end of a load begun before this generation
  if (crawling && HasEnded()) return false;
  // Succeeded, failed (an HTTP error page with a body included) or stopped:
  // the document is complete either way, once a snapshot taken from here on
  // is in. Outside a crawl a further end keeps what the load already waits for.
  if (state_ == State::kLoading) state_ = State::kFinished;
  if (http_status) http_status_ = *http_status;
  return true;
}

bool LoadTracker::RefusedMoveEnded() {
  if (Fenced() || state_ != State::kLoading) return false;
  // The engine may end the crawl's own load with the refused move's report
  // and send none of its own.
  state_ = State::kSettling;
  return true;
}

bool LoadTracker::CutShort() {
  if (state_ != State::kLoading) return false;
  ++generation_;  // its snapshots still on the way are not this document
  state_ = State::kFailed;
  return true;
}

void LoadTracker::Complete() { state_ = State::kComplete; }

bool LoadTracker::HasEnded() const {
  switch (state_) {
    case State::kIdle:
    case State::kRequested:
    case State::kLoading:
    case State::kGivenUp:
      return false;
    case State::kFinished:
    case State::kSettling:
    case State::kComplete:
    case State::kFailed:
      return true;
  }
  return false;
}

}  // namespace quorvana::browser
