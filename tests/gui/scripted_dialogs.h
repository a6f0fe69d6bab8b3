// Dialogs answered by the test: records every question, message and error,
// answers confirmations from a queue (Yes when the queue is empty).
#pragma once

#include <QQueue>
#include <QStringList>

#include "gui/dialogs.h"

namespace quorvana::gui::testing {

class ScriptedDialogs final : public Dialogs {
 public:
  bool Confirm(QWidget*, const QString& question) override {
    questions << question;
    return answers.isEmpty() ? true : answers.dequeue();
  }
  void Message(QWidget*, const QString& text) override { messages << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
  FileDialogAnswer SaveFile(QWidget*, const FileDialogRequest& request) override {
    file_requests << request.title;
    return file_answer;
  }
  FileDialogAnswer OpenFile(QWidget*, const FileDialogRequest& request) override {
    file_requests << request.title;
    return file_answer;
  }

  QQueue<bool> answers;
  QStringList questions;
  QStringList messages;
  QStringList errors;
  QStringList file_requests;
  FileDialogAnswer file_answer;
};

}  // namespace quorvana::gui::testing
