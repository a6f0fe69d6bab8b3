// Dialogs answered by the test: records every question, message and error,
// answers confirmations from a queue (Yes when the queue is empty), and notes
// over which window each question was asked.
#pragma once

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include "gui/dialogs.h"

namespace quorvana::gui::testing {

class ScriptedDialogs final : public Dialogs {
 public:
  bool Confirm(QWidget* parent, const QString& question) override {
    questions << question;
    question_parents << parent;
    parent_on_screen << (parent && parent->isVisible() && parent->windowHandle() &&
                         parent->windowHandle()->isExposed());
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
  QList<QWidget*> question_parents;
  QList<bool> parent_on_screen;  // whether each question's parent was on screen
  QStringList messages;
  QStringList errors;
  QStringList file_requests;
  FileDialogAnswer file_answer;
};

}  // namespace quorvana::gui::testing
