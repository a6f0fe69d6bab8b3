// Where the page host's current load stands, as one state.
//
//   Idle ─ Request ─▶ Requested ─ started ─▶ Loading ─ ended ─▶ Finished ─▶ Complete
//                                               │  └ a refused move ended ─▶ Settling ─▶ Complete
//                                               └ cut short ─▶ Failed
//   any ─ GiveUp ─▶ GivenUp;  any ─ Request ─▶ Requested (the earlier load is dropped)
//
// Finished and Settling wait for a snapshot taken after the end; Settling
// also for the document to say it has finished loading, because its end was
// reported for a move the crawl refused and the crawl's own end may never
// come. Complete and Failed have their final snapshot.
//
// Every Request, GiveUp, CutShort and Forget starts a new generation; the
// host tags its script questions with it and drops answers of another. The
// engine queues its load reports, so reports already queued when a load is
// requested belong to the one before: from Request until the host's queued
// marker of that generation comes back (PassFence) every report is ignored.
//
// During a crawl only the crawl's own load counts: once it has started,
// further starts are the page's own (refused) moves, and once it has ended,
// further ends are theirs. Outside a crawl the user's own loads in the page
// (a link, a login form) are followed like the host's.
#pragma once

#include <cstdint>
#include <optional>

namespace quorvana::browser {

class LoadTracker {
 public:
  enum class State {
    kIdle,       // nothing asked of the page yet
    kRequested,  // the host asked for a load; the engine has not reported its start
    kLoading,    // the engine reports the load under way
    kFinished,   // the load ended; waiting for a snapshot of the ended document
    kSettling,   // ended by a refused move's report; waiting for a ready document
    kComplete,   // the ended document's snapshot is in
    kFailed,     // cut short by a move of the page's own while loading
    kGivenUp,    // the host gave the load up
  };

  State state() const { return state_; }
  std::uint64_t generation() const { return generation_; }
  // The main frame's status at the end of the load; 0 until then.
  int http_status() const { return http_status_; }

  // The host asks for a load: a new generation, fenced until PassFence.
  // Returns the generation.
  std::uint64_t Request();
  // The host's marker posted at Request came back.
  void PassFence(std::uint64_t generation);
  // The answers on the way are no longer wanted (the page was replaced).
  void Forget() { ++generation_; }
  // The host stops waiting for the load, or refused the address it was
  // given: no load of this generation counts, and there is no status.
  void GiveUp();

  // The engine's reports. Each returns whether the report counted.
  bool Started(bool crawling);
  // `http_status`: the status the end reports, if it reports one.
  bool Ended(bool crawling, std::optional<int> http_status);
  // The end of a move that was refused during a crawl.
  bool RefusedMoveEnded();
  // The page began to leave the loading document: what it holds is a part.
  bool CutShort();

  // The final snapshot is in (asked after Ended or RefusedMoveEnded).
  void Complete();

  // The load has ended: a snapshot taken from now on is of the ended document.
  bool HasEnded() const;
  // Ended, and its final snapshot not yet in.
  bool AwaitsFinalSnapshot() const {
    return state_ == State::kFinished || state_ == State::kSettling;
  }
  // A snapshot asked after the end completes the load only once the document
  // says it has finished loading.
  bool NeedsReadyDocument() const { return state_ == State::kSettling; }

 private:
  bool Fenced() const { return fenced_; }

  State state_ = State::kIdle;
  std::uint64_t generation_ = 0;
  bool fenced_ = false;  // the reports queued before the latest Request still come
  int http_status_ = 0;
};

}  // namespace quorvana::browser
