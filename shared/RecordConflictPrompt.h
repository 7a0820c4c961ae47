// What a form says when its save or delete met a record another workstation changed or deleted.
#pragma once

#include <QString>

#include "RecordConflict.h"
#include "UserPrompts.h"

namespace userprompts {

// Nothing was written. A changed record: the message and "是否重新读取？"; true when the user
// wants the form read again from what is stored (its unsaved typing is then dropped). A deleted
// record: the message alone, false.
bool answerRecordConflict(UserPrompts& prompts, const db::RecordConflict& conflict,
                          const QString& caption = {});

// The text of that question, for windows that ask it through their own boxes.
QString recordConflictQuestion(const db::RecordConflict& conflict);

// The same for a delete that met a changed record: "本次删除没有删除任何数据。" in place of the
// save's words.
enum class ConflictCommand { Save, Delete };
bool answerRecordConflict(UserPrompts& prompts, const db::RecordConflict& conflict, const QString& caption,
                          ConflictCommand command);
QString recordConflictQuestion(const db::RecordConflict& conflict, ConflictCommand command);

} // namespace userprompts
