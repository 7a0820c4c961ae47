#include "RecordConflictPrompt.h"

namespace userprompts {

QString recordConflictQuestion(const db::RecordConflict& conflict) {
    return conflict.message() + QStringLiteral("本次保存没有写入任何数据。\n\n是否重新读取？");
}

bool answerRecordConflict(UserPrompts& prompts, const db::RecordConflict& conflict, const QString& caption) {
    if (conflict.kind() == db::RecordConflict::Kind::Deleted) {
        prompts.warning(conflict.message() + QStringLiteral("本次操作没有写入任何数据。"), caption);
        return false;
    }
    return prompts.askYesNo(recordConflictQuestion(conflict), caption, UserPrompts::Tone::Warning);
}

} // namespace userprompts
