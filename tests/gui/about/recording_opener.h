// A UrlOpener for tests: records every address instead of starting a
// browser, and answers with a chosen result.
#pragma once

#include <QList>
#include <QUrl>

#include "gui/about/url_opener.h"

namespace quorvana::testing {

struct RecordingOpener {
  QList<QUrl> opened;
  bool result = true;

  gui::UrlOpener Opener() {
    return [this](const QUrl& url) {
      opened.append(url);
      return result;
    };
  }
};

}  // namespace quorvana::testing
