#include "resources/language/added_language_texts.h"

#include <cstring>

namespace {

struct AddedText {
    const char* key;
    const char* simplified;
    const char* traditional;
};

// One row per key, in the order of the keys' areas: main window, system messages, device tree.
const AddedText kAddedTexts[] = {
    {"DLGMAIN_MSG_SNAPSHOTFAIL", "无法将抓图保存到 %1", "無法將抓圖儲存到 %1"},
    {"DLGMAIN_TIP_NOT_AVAILABLE", "此版本不提供该功能", "此版本不提供該功能"},
    {"SYSTEM_MSG_CONFIG_NOT_SENT", "无法将设置发送到DVR，请重试！", "無法將設定傳送到DVR，請重試！"},
    {"SYSTEM_MSG_TEXT_EMPTY", "内容为空，请重新输入！", "內容為空，請重新輸入！"},
    {"SYSTEM_MSG_TEXT_TOO_LONG", "内容太长，请重新输入！", "內容太長，請重新輸入！"},
    {"SYSTEM_MSG_TEXT_UNSUPPORTED", "内容含有无法发送的字符，请重新输入！",
     "內容含有無法傳送的字元，請重新輸入！"},
    {"SYSTEM_MSG_PORT_RANGE", "端口必须是1到65535之间的数字，请重新输入！",
     "連接埠必須是1到65535之間的數字，請重新輸入！"},
    {"SYSTEM_TREE_ROOT_NAME", "根节点", "根節點"},
};

}  // namespace

const char* AddedLanguageText(const char* key, int language) {
    if (key == nullptr || (language != 1 && language != 2))
        return nullptr;
    for (const AddedText& text : kAddedTexts) {
        if (std::strcmp(text.key, key) == 0)
            return language == 1 ? text.simplified : text.traditional;
    }
    return nullptr;
}

const char* const* AddedLanguageKeys() {
    static const char* keys[sizeof kAddedTexts / sizeof kAddedTexts[0] + 1] = {};
    static const bool filled = [] {
        size_t i = 0;
        for (const AddedText& text : kAddedTexts)
            keys[i++] = text.key;
        return true;
    }();
    (void)filled;
    return keys;
}
