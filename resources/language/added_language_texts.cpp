/*
 * Looks up UTF-8 texts for keys in one fixed table, each row holding a key with its simplified and
 * its traditional Chinese text. AddedLanguageText scans the rows in order and returns the first
 * row whose key matches by strcmp, so a repeated key would only ever yield its first row.
 * AddedLanguageKeys builds a nullptr-ended array of the table's keys once and returns that same
 * array to every caller.
 */
#include "resources/language/added_language_texts.h"

#include <cstring>

namespace {

// One row of the table. Its key and both texts are string literals, so the pointers handed out
// stay valid for the whole run.
struct AddedText {
    const char* key;
    const char* simplified;
    const char* traditional;
};

// One row per key, in the order of the keys' areas: main window, system messages, device tree, update.
const AddedText kAddedTexts[] = {
    {"DLGMAIN_MSG_SNAPSHOTFAIL", "无法将抓图保存到 %1", "無法將抓圖儲存到 %1"},
    {"DLGPLAYBACK_MSG_CONNECTION_LOST",
     "与DVR的连接已断开，请求未发送。DVR重新连接后回放即可恢复：请稍后重试。如果连接一直没有恢复，请关闭回放"
     "并检查DVR和网络。",
     "與DVR的連線已中斷，要求未傳送。DVR重新連線後即可恢復回放：請稍後再試。如果連線一直沒有恢復，請關閉回放"
     "並檢查DVR和網路。"},
    {"DLGMAIN_TIP_NOT_AVAILABLE", "此版本不提供该功能", "此版本不提供該功能"},
    {"SYSTEM_MSG_CONFIG_NOT_SENT", "无法将设置发送到DVR，请重试！", "無法將設定傳送到DVR，請重試！"},
    {"SYSTEM_MSG_TEXT_EMPTY", "内容为空，请重新输入！", "內容為空，請重新輸入！"},
    {"SYSTEM_MSG_TEXT_TOO_LONG", "内容太长，请重新输入！", "內容太長，請重新輸入！"},
    {"SYSTEM_MSG_TEXT_UNSUPPORTED", "内容含有无法发送的字符，请重新输入！",
     "內容含有無法傳送的字元，請重新輸入！"},
    {"SYSTEM_MSG_PORT_RANGE", "端口必须是1到65535之间的数字，请重新输入！",
     "連接埠必須是1到65535之間的數字，請重新輸入！"},
    {"SYSTEM_MSG_SAVE_FAILED", "无法保存文件 %1：%2。", "無法儲存檔案 %1：%2。"},
    {"SYSTEM_MSG_SAVE_DISK_FULL", "磁盘已满", "磁碟已滿"},
    {"SYSTEM_MSG_SAVE_READ_ONLY", "只读", "唯讀"},
    {"SYSTEM_MSG_SAVE_TOO_LARGE", "文件过大", "檔案過大"},
    {"SYSTEM_TREE_ROOT_NAME", "根节点", "根節點"},
    {"UPDATE_MSG_JOURNAL_NOPERMISSION",
     "无法读取更新日志 %1：此用户没有读取它的权限（%2）。在 %3 中中途停止的更新可能使安装处于混合状态；"
     "未做任何更改。必须由该安装的所有者启动程序来完成或撤销更新。",
     "無法讀取更新日誌 %1：此使用者沒有讀取它的權限（%2）。在 %3 中途停止的更新可能使安裝處於混合狀態；"
     "未做任何變更。必須由該安裝的擁有者啟動程式來完成或復原更新。"},
    {"UPDATE_MSG_JOURNAL_UNREADABLE",
     "无法读取更新日志 %1（%2）。在 %3 中中途停止的更新无法完成或撤销，安装可能处于混合状态；未做任何更改。"
     "请在该文件可以读取后再次启动程序。",
     "無法讀取更新日誌 %1（%2）。在 %3 中途停止的更新無法完成或復原，安裝可能處於混合狀態；未做任何變更。"
     "請在該檔案可以讀取後再次啟動程式。"},
    {"UPDATE_MSG_JOURNAL_NOTAFILE",
     "%1 不是普通文件，因此不是更新日志；未做任何更改。请检查安装，然后删除该文件。",
     "%1 不是一般檔案，因此不是更新日誌；未做任何變更。請檢查安裝，然後刪除該檔案。"},
    {"UPDATE_MSG_JOURNAL_THROUGHLINK",
     "更新日志 %1 指向 %2，它位于安装文件夹中的符号链接之后，可能通向文件夹之外；未做任何更改。"
     "请检查安装，然后删除该日志。",
     "更新日誌 %1 指向 %2，它位於安裝資料夾中的符號連結之後，可能通往資料夾之外；未做任何變更。"
     "請檢查安裝，然後刪除該日誌。"},
};

}  // namespace

const char* AddedLanguageText(const char* key, int language) {
    // Only languages 1 and 2 have texts. A null key or any other language number, 0 included,
    // gives nullptr at once, before any row is read.
    if (key == nullptr || (language != 1 && language != 2))
        return nullptr;
    // A linear scan with one strcmp per row until a match, so the cost of a look-up grows with the
    // table.
    for (const AddedText& text : kAddedTexts) {
        if (std::strcmp(text.key, key) == 0)
            return language == 1 ? text.simplified : text.traditional;
    }
    return nullptr;
}

const char* const* AddedLanguageKeys() {
    // One slot per row plus one. The zero initialisation leaves that last slot nullptr, which ends
    // the list.
    static const char* keys[sizeof kAddedTexts / sizeof kAddedTexts[0] + 1] = {};
    // A local static set by a lambda runs exactly once, even when the first calls come from
    // several threads at the same time, so every caller sees the array already filled.
    static const bool filled = [] {
        size_t i = 0;
        for (const AddedText& text : kAddedTexts)
            keys[i++] = text.key;
        return true;
    }();
    (void)filled;
    return keys;
}
