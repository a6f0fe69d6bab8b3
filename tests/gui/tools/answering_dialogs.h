// Dialogs for the list-tool windows' tests: file dialogs answer from a queue
// of paths (an empty path is Cancel; an empty queue cancels too) and every
// request and error is recorded.
#pragma once

#include <QList>
#include <QQueue>
#include <QStringList>

#include "gui/dialogs.h"

namespace quorvana::gui::testing {

class AnsweringDialogs final : public Dialogs {
 public:
  bool Confirm(QWidget*, const QString&) override { return true; }
  void Message(QWidget*, const QString& text) override { messages << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
  FileDialogAnswer OpenFile(QWidget*, const FileDialogRequest& request) override {
    open_requests << request;
    return Next();
  }
  FileDialogAnswer SaveFile(QWidget*, const FileDialogRequest& request) override {
    save_requests << request;
    return Next();
  }

  QQueue<QString> paths;
  QList<FileDialogRequest> open_requests;
  QList<FileDialogRequest> save_requests;
  QStringList messages;
  QStringList errors;

 private:
  FileDialogAnswer Next() { return {paths.isEmpty() ? QString() : paths.dequeue(), 0}; }
};

}  // namespace quorvana::gui::testing
