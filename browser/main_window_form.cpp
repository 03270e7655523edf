/*
 * Builds, once, the description of the main window: its caption and outer rectangle, then a flat
 * list of menu entries and controls. Each entry names its parent by name and gives its position,
 * size and initial text, and every parent is listed before its children. Other code finds entries
 * by these names, as ConnectMenus does for the menu items it disables or wires up, so renaming an
 * entry means renaming every lookup of it.
 */
#include "browser/main_window_form.h"

namespace browser {

using ui::Kind;

// A menu item with an empty parent is a title on the menu bar, and one naming a title belongs to
// that title's pop-up. A control with an empty parent sits on the window itself; any other control
// is placed inside its parent's rectangle. For example, 编辑框1 at 31, 2 with width 152 ends at 183,
// within the 212-wide 外形框4.
const ui::FormSpec& MainWindowForm() {
    // A function-local static, so the spec is built on the first call only and stays valid for the
    // rest of the program. Children of 高级选择夹1 carry a trailing 0 or 1 that matches the page
    // headings below, while their own children carry none. The card template fits its parts
    // exactly: 外形框_边框 is 164 by 272, a one-pixel border around the 162 by 230 图片框6 and the 162 by
    // 40 标签9 (1 + 230 + 40 + 1 = 272).
    static const ui::FormSpec form{
        "Verdel",
        50,
        50,
        397,
        630,
        {
            // The menu bar: titles, then the entries of each pop-up.
            {Kind::MenuItem, "即将添加", "", 0, 0, 0, 0, "即将添加"},
            {Kind::MenuItem, "下载功能", "即将添加", 0, 0, 0, 0, "下载功能"},
            {Kind::MenuItem, "待添加...", "即将添加", 0, 0, 0, 0, "待添加..."},
            {Kind::MenuItem, "功能", "", 0, 0, 0, 0, "功能"},
            {Kind::MenuItem, "设置", "功能", 0, 0, 0, 0, "设置"},
            {Kind::MenuItem, "更多", "", 0, 0, 0, 0, "更多"},
            {Kind::MenuItem, "公告", "更多", 0, 0, 0, 0, "公告"},
            {Kind::MenuItem, "分隔条1", "更多", 0, 0, 0, 0, "-"},
            {Kind::MenuItem, "M19剧场版预告", "更多", 0, 0, 0, 0, "M19剧场版预告"},
            {Kind::MenuItem, "留言", "", 0, 0, 0, 0, "留言"},
            {Kind::MenuItem, "我要留言", "留言", 0, 0, 0, 0, "我要留言"},
            {Kind::MenuItem, "关于", "", 0, 0, 0, 0, "关于"},
            {Kind::MenuItem, "关于 Verdel", "关于", 0, 0, 0, 0, "关于 Verdel"},
            {Kind::MenuItem, "其他动漫", "", 0, 0, 0, 0, "其他动漫"},
            {Kind::MenuItem, "星海旅人", "其他动漫", 0, 0, 0, 0, "星海旅人"},
            {Kind::MenuItem, "风铃町物语", "其他动漫", 0, 0, 0, 0, "风铃町物语"},
            {Kind::MenuItem, "时之守望者", "其他动漫", 0, 0, 0, 0, "时之守望者"},

            // The top strip: logo, search box, category and dub, count.
            {Kind::Canvas, "画板2", "", 9, 9, 128, 40},
            {Kind::Frame, "外形框4", "", 167, 13, 212, 30},
            {Kind::EditBox, "编辑框1", "外形框4", 31, 2, 152, 24, "查找"},
            {Kind::Canvas, "画板4", "外形框4", 193, 8, 12, 12},
            {Kind::PictureBox, "图片框3", "", 175, 20, 15, 15},
            {Kind::ComboBox, "组合框1", "", 0, 69, 97, 27, "TV版\n剧场版"},
            {Kind::ComboBox, "组合框2", "", 96, 69, 81, 27, "国语\n日语"},
            {Kind::Label, "标签10", "", 187, 69, 40, 27, "更新至"},
            {Kind::Label, "标签11", "", 232, 69, 34, 27, ""},
            {Kind::Label, "标签12", "", 274, 69, 40, 27, "集"},
            {Kind::Timer, "时钟1", ""},
            {Kind::TabControl, "高级选择夹1", "", -1, 96, 393, 477},

            // Page 0: the episode lists, the cover and the scrub preview.
            {Kind::Label, "标签2", "高级选择夹1", 0, 0, 61, 25, "   集数", 0},
            {Kind::Label, "标签3", "高级选择夹1", 60, 0, 333, 25,
             "                            目录", 0},
            {Kind::Label, "标签8", "高级选择夹1", 257, 1, 132, 23, "", 0},
            {Kind::ListView, "超级列表框1", "高级选择夹1", 0, 25, 393, 324, "", 0},
            {Kind::ListView, "超级列表框2", "高级选择夹1", 0, 25, 393, 324, "", 0},
            {Kind::PictureBox, "图片框1", "高级选择夹1", 1, 25, 391, 324, "", 0},
            {Kind::Canvas, "画板1", "高级选择夹1", 9, 355, 160, 90, "", 0},
            {Kind::Label, "标签4", "高级选择夹1", 176, 357, 205, 17, "Orvane", 0},
            {Kind::Label, "标签5", "高级选择夹1", 176, 374, 212, 37, "", 0},
            {Kind::PictureBox, "图片框2", "高级选择夹1", 172, 355, 220, 90, "", 0},
            {Kind::PictureButton, "图形按钮1", "高级选择夹1", 176, 413, 103, 32, "播放", 0},
            {Kind::PictureBox, "图片框7", "高级选择夹1", 296, 412, 31, 31, "", 0},
            {Kind::Canvas, "画板5", "高级选择夹1", 336, 405, 31, 31, "", 0},
            {Kind::Frame, "外形框5", "高级选择夹1", 67, 456, 261, 13, "", 0},
            {Kind::Label, "标签6", "外形框5", 1, 1, 259, 11},
            {Kind::Label, "标签7", "高级选择夹1", 8, 451, 55, 24, "预览图", 0},
            {Kind::Label, "标签1", "高级选择夹1", 333, 451, 54, 24, "滑动预览", 0},
            {Kind::PictureBox, "图片框4", "高级选择夹1", 344, 48, 40, 32, "", 0},
            {Kind::Canvas, "画板3", "高级选择夹1", 344, 48, 16, 16, "", 0},
            {Kind::TransparentLabel, "透明标签1", "高级选择夹1", 288, 32, 100, 11, "", 0},

            // Page 1: the film grid, built from the template card at start-up.
            {Kind::Frame, "外形框3", "高级选择夹1", 1, 1, 391, 463, "", 1},
            {Kind::Frame, "外形框2", "外形框3", 1, 1, 367, 422},
            {Kind::Frame, "外形框1", "外形框2", 1, 1, 342, 397},
            {Kind::Frame, "外形框_边框", "外形框1", 8, 8, 164, 272},
            {Kind::PictureBox, "图片框6", "外形框_边框", 1, 1, 162, 230},
            {Kind::Label, "标签9", "外形框_边框", 1, 231, 162, 40, "旧灯塔旅程"},
            {Kind::PictureBox, "图片框5", "外形框1", 176, 152, 162, 230},
            {Kind::PictureBox, "图片框8", "外形框1", 6, 269, 162, 40},
            {Kind::PictureButton, "按钮1", "外形框1", 216, 72, 80, 72, "播放按钮"},
            {Kind::Canvas, "画板6", "外形框1", 206, 13, 120, 100},
            // Above the viewport, so it shows beside the cards.
            {Kind::VScrollBar, "纵向滚动条1", "外形框3", 360, 32, 20, 359},
        },
    };
    // Every call returns this same object.
    return form;
}

}  // namespace browser
