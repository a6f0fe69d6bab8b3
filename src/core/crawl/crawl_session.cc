/*
 * Assembles a crawl session: three timers whose ticks reach the controller and the autosaver
 * through this object, a controller over those timers and the results table, and an autosaver
 * sharing the autosave timer. Settings are written in one place, WriteSettings, from the setup's
 * data folder and the search bar.
 */
#include "crawl/crawl_session.h"

#include <utility>

#include "settings/settings_file.h"

namespace quorvana {

CrawlSession::CrawlSession(PageHost& page_host, CrawlTimerFactory& timers, SearchBarView& view,
                           BusyCursor& cursor, CrawlSessionSetup setup, CrawlReaders readers)
    : setup_(std::move(setup)), view_(view) {
  // The ticks reach the controller and the autosaver only once both exist:
  // every timer starts disabled, and only they arm one.
  result_poll_ =
      timers.MakeTimer("resultPoll", kResultPollMs, [this] { controller_->PollResultPage(); });
  contact_poll_ = timers.MakeTimer("contactPoll", CrawlController::kFirstContactPollMs,
                                   [this] { controller_->PollContactPage(); });
  autosave_timer_ = timers.MakeTimer("autosaveTimer", Autosaver::kAutosaveIntervalMs,
                                     [this] { autosaver_->OnAutosaveTimer(); });
  controller_ = std::make_unique<CrawlController>(
      page_host, *result_poll_, *contact_poll_, *autosave_timer_, view_, results_, setup_.hosts,
      [this] {
        // The controller's save_settings hook writes the file at a search's end only when the
        // setup's finish_writes_settings is set, while the autosaver's callback always writes it.
        if (setup_.finish_writes_settings) WriteSettings();
      },
      std::move(readers));
  autosaver_ = std::make_unique<Autosaver>(
      results_, setup_.data_folder, [this] { WriteSettings(); }, *autosave_timer_, cursor);
}

void CrawlSession::WriteSettings() { SaveSettings(SettingsPath(setup_.data_folder), view_); }

}  // namespace quorvana
