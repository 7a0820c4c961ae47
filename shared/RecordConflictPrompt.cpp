/*
 * Builds the texts and prompts for a save or delete that met a record changed or deleted
 * elsewhere. The overloads without a command use Save.
 */
#include "RecordConflictPrompt.h"

namespace userprompts {

QString recordConflictQuestion(const db::RecordConflict& conflict, ConflictCommand command) {
    // Appends the delete or save wording and the re-read question to the conflict's own message.
    return conflict.message() + (command == ConflictCommand::Delete
                                     ? QStringLiteral("本次删除没有删除任何数据。\n\n是否重新读取？")
                                     : QStringLiteral("本次保存没有写入任何数据。\n\n是否重新读取？"));
}

QString recordConflictQuestion(const db::RecordConflict& conflict) {
    return recordConflictQuestion(conflict, ConflictCommand::Save);
}

bool answerRecordConflict(UserPrompts& prompts, const db::RecordConflict& conflict, const QString& caption,
                          ConflictCommand command) {
    // A deleted record gets only a warning and false, since there is nothing to read again. A
    // changed record gets the yes/no question in the command's wording.
    if (conflict.kind() == db::RecordConflict::Kind::Deleted) {
        prompts.warning(conflict.message() + QStringLiteral("本次操作没有写入任何数据。"), caption);
        return false;
    }
    return prompts.askYesNo(recordConflictQuestion(conflict, command), caption, UserPrompts::Tone::Warning);
}

bool answerRecordConflict(UserPrompts& prompts, const db::RecordConflict& conflict, const QString& caption) {
    return answerRecordConflict(prompts, conflict, caption, ConflictCommand::Save);
}

} // namespace userprompts
