/*
 * Keeps a fixed table of texts, one entry per control and property with two strings each, and
 * looks up a control's designed text in it. The four update prompts take the update panel's
 * resting lines, so the table and the update never disagree.
 */
#include "mainwindow/ActivationTexts.h"

#include "online/UpdateTexts.h"

namespace kestova {

const std::vector<ActivationText> &activationTexts()
{
    using P = TextProperty;
    // A function-local static: it is built once, on the first call, and the returned reference
    // stays valid for the rest of the program.
    static const std::vector<ActivationText> texts = {
        {"TVscreen", P::Caption, "Kestova", "Kestova"},
        {"SwitchSkin", P::ToolTip, "扩展面板", "扩展面板"},
        {"SwithTopWindow", P::ToolTip, "紧贴屏幕播放", "紧贴屏幕播放"},
        {"volume", P::ToolTip, "点击静音", "点击静音"},
        {"vol1", P::ToolTip, "拖动调节音量", "拖动调节音量"},
        {"tv_open", P::ToolTip, "打开文件", "打开文件"},
        {"tv_play", P::ToolTip, "播放", "播放"},
        {"tv_stop", P::ToolTip, "停止", "暂停播放"},
        {"tv_fullscreen", P::ToolTip, "全屏", "全屏"},
        {"help", P::ToolTip, "关于Kestova的说明", "关于"},
        {"tv_fit", P::ToolTip, "合适大小", "匹配窗口"},
        {"tv_close", P::ToolTip, "退出程序", "退出程序"},
        {"Update_Tvlist", P::ToolTip, "节目单在线升级", "升级节目单"},
        {"UpdateStart", P::Caption, "开始升级", "开始升级"},
        {"UpdateCancel", P::Caption, "取消升级", "取消升级"},
        // The update panel's lines at rest, the same the update puts back.
        {"Update_Prompt1", P::Caption, updatetexts::DefaultLines[0], updatetexts::DefaultLines[0]},
        {"Update_Prompt2", P::Caption, updatetexts::DefaultLines[1], updatetexts::DefaultLines[1]},
        {"Update_Prompt3", P::Caption, updatetexts::DefaultLines[2], updatetexts::DefaultLines[2]},
        {"Update_Prompt4", P::Caption, updatetexts::DefaultLines[3], updatetexts::DefaultLines[3]},
    };
    return texts;
}

QString designedText(const QString &control, TextProperty property)
{
    // A linear scan: the first entry naming both the control and the property wins, and no match
    // gives an empty string.
    for (const ActivationText &t : activationTexts()) {
        if (t.control == control && t.property == property)
            return t.designed;
    }
    return {};
}

} // namespace kestova
