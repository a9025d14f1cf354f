#include "view/title_page.h"

#include <iterator>

namespace pagora {

const Text& helpText() {
    static const Text text = [] {
        const char* const lines[] = {
            "",
            "一 小软特点 ",
            "",
            "   绿色单文件/智能分段/完全透明/自动翻页/自定义快捷键",
            "",
            "二 快捷键",
            "",
            "   打开小说: 鼠标右键菜单/支持直接拖入文件",
            "",
            "   Boss  键: 鼠标中键单击、可自定义热键",
            "",
            "   右键菜单: 鼠标右键单击 ",
            " ",
            "             [打开小说 增加书签 书签历史 窗口置顶]",
            "",
            "   小说目录: 鼠标左键单击左上方\"≡\" 区域",
            "",
            // The right half turns to the next page and the left half back.
            "   下翻页键: 鼠标点击右区域、可自定义热键",
            "",
            "   上翻页键: 鼠标单击左区域、可自定义热键",
            "",
            "   透明开关: 可自定义 [文字也透明、终极隐藏]",
            "",
            "   书签历史: 正常退出自动保存书签历史,可手动保存书签",
        };
        Text joined = lines[0];
        for (size_t i = 1; i < std::size(lines); ++i) joined += Text("\r\n") + lines[i];
        return joined;
    }();
    return text;
}

void drawTitlePage(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    FontSpec banner = canvas.font();
    banner.bold = true;
    banner.sizePt = 10;
    canvas.setFont(banner);
    canvas.clear();
    canvas.drawText(12, 12, "Pagora 小说阅读器");
    banner.bold = false;
    canvas.setFont(banner);
    canvas.drawText(12, 40, helpText());

    canvas.setTextColor(state.look.fontColor);
    canvas.setFont(state.look.font);
}

}  // namespace pagora
