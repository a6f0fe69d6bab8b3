/*
 * Shows the host's current page in a web view and, through pageReplaced, every later page, for as
 * long as the view lives.
 */
#include "gui/page_view.h"

#include <QWebEngineView>

#include "browser/web_page_host.h"

namespace quorvana::gui {

void ShowHostPages(browser::WebPageHost& host, QWebEngineView* view) {
  view->setPage(host.page());
  QObject::connect(&host, &browser::WebPageHost::pageReplaced, view,
                   [view](QWebEnginePage* page) { view->setPage(page); });
}

}  // namespace quorvana::gui
