// 个人设置 (the user's <user>.inf and the workstation's 重定位.txt).
#pragma once

#include <QString>
#include <QStringList>

namespace ordermgr {

// The personal settings of a user: the file "<user>.inf" in the program folder, "name=value"
// lines that the main window and the personal information window both keep. Lines of other
// names stay as they are when the file is saved.
struct PersonalSettings {
    // The page index the user last left the program on, -1 for none.
    int StartModule = -1;
    bool ShowPictures = true;
    bool ShowAmounts = false;
    bool ShowMessenger = true;
    bool MessengerOnTop = false;
    bool CloseAfterFileSend = true;

    // The file of the user in the program folder. A user id that is not a plain file name (a
    // "/", a "\", a "%" or a control character) has those characters written as %XX, so the file
    // always lies in the program folder and two users never share one.
    static QString filePath(const QString& userId);
    static QString fileName(const QString& userId);

    // Reads the file into the settings. Without the file every value takes its default; with it a
    // flag is true only for "是", a missing "启动模块" leaves StartModule as it was and one that is
    // not a number makes it -1.
    void load(const QString& path);
    // Writes "是" or "no" for each flag and the number for "启动模块"; false with the reason in
    // *error when the file cannot be written (the old file then stays).
    bool save(const QString& path, QString* error = nullptr) const;
};

// The personal information of the user, kept in the same file as the personal settings: ten
// texts the order editor's report reads by their names.
struct PersonalInformation {
    // The names, in the order the personal information window shows them.
    static const QStringList Keys;
    // One text per name; the empty text for a name the file lacks.
    QStringList Values = QStringList(Keys.size());

    // Reads the texts; without the file every text is empty.
    void load(const QString& path);
    // Writes each text that is not empty; an empty one leaves its name as the file has it. Lines
    // of other names stay. A file that does not exist yet gets the personal settings' defaults
    // too, so that the settings read from it stay what they were. False with the reason in *error when the
    // file cannot be written (the old file then stays).
    bool save(const QString& path, QString* error = nullptr) const;
};

// The workstation file 重定位.txt in the program folder.
struct RelocationSettings {
    // "重定位到配件库" = "是": the order windows look parts up in the parts store.
    bool RelocateToPartsStore = false;
    // "简化按钮显示": the order entry shows its button "简化" unless the file says otherwise.
    bool SimplifiedButtonVisible = true;

    static RelocationSettings read();
};

} // namespace ordermgr
