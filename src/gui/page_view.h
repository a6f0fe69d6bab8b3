// The window's browser area (WebBrowser1) showing the page host's page.
//
// The page host lives in the widget-free browser library and replaces its
// page now and then; the view is a widget, so the window ties the two here.
#pragma once

class QWebEngineView;

namespace quorvana::browser {
class WebPageHost;
}  // namespace quorvana::browser

namespace quorvana::gui {

// Shows the host's page in `view` now and every page that replaces it later,
// for as long as the view lives.
void ShowHostPages(browser::WebPageHost& host, QWebEngineView* view);

}  // namespace quorvana::gui
