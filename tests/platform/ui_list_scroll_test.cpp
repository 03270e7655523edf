// The list view's scroll bar driven by raw input: its arrows scroll a row,
// its track a page, and its thumb drags the rows along, to both ends.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/form.h"
#include "platform/window/window.h"
#include "support/ui_harness.h"

namespace {

using ui::Kind;
using win::POINT;

constexpr int kWidth = 300, kHeight = 200;

const ui::FormSpec kListForm{
    "列表", 40, 40, 360, 300, {{Kind::ListView, "超级列表框1", "", 10, 10, kWidth, kHeight}},
};

struct ListWindow : ui::Form {
    ListWindow() : Form(kListForm) {}
    ui::ListView& 超级列表框1 = Get<ui::ListView>("超级列表框1");
};

class UiListScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.Load();
        list.AddColumn("集数", 60);
        list.AddColumn("目录", 200);
        for (int n = 1; n <= 775; ++n) {
            int row = list.AppendRow();
            list.SetCell(row, 0, std::to_string(n));
            list.SetCell(row, 1, "第" + std::to_string(n) + "集");
        }
        list.LeftClicked = [&] { ++rowClicks; };
        harness::PumpUntilIdle();
    }

    // Points on the scroll bar (client coordinates of the list).
    static constexpr int kBarX = kWidth - 1 - ui::ListView::kScrollWidth / 2;
    static constexpr POINT kUpArrow{kBarX, 6};
    static constexpr POINT kDownArrow{kBarX, kHeight - 6};

    // The list's point as a screen point.
    POINT OnScreen(POINT client) {
        win::ClientToScreen(list.Hwnd(), &client);
        return client;
    }
    int Visible() const { return (kHeight - 2) / ui::ListView::kRowHeight; }

    harness::UiSession session;
    ListWindow window;
    ui::ListView& list = window.超级列表框1;
    int rowClicks = 0;
};

TEST_F(UiListScrollTest, ArrowsScrollARowAndTheTrackAPage) {
    session.ClickAt(list, kDownArrow);
    session.ClickAt(list, kDownArrow);
    EXPECT_EQ(list.TopRow(), 2);
    session.ClickAt(list, kUpArrow);
    EXPECT_EQ(list.TopRow(), 1);
    session.ClickAt(list, kUpArrow);
    session.ClickAt(list, kUpArrow);  // nothing above the first row
    EXPECT_EQ(list.TopRow(), 0);
    // The track below the thumb (at the top) pages down, above it up.
    session.ClickAt(list, POINT{kBarX, kHeight - 30});
    EXPECT_EQ(list.TopRow(), Visible());
    session.ClickAt(list, POINT{kBarX, ui::ListView::kScrollWidth + 1});
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_EQ(rowClicks, 0);  // scroll bar clicks pick no row
    EXPECT_EQ(list.SelectedRow(), -1);
}

TEST_F(UiListScrollTest, TheThumbDragsTheRowsToBothEnds) {
    // The thumb sits right below the up arrow while the first row is on top.
    POINT grip = OnScreen(POINT{kBarX, ui::ListView::kScrollWidth + 5});
    session.DragScreen(grip, POINT{grip.x, grip.y + 60});
    int middle = list.TopRow();
    EXPECT_GT(middle, 100);
    EXPECT_LT(middle, 775 - Visible());
    // Further down than the track goes: the last rows; back up past it: the first.
    POINT taken = OnScreen(POINT{kBarX, ui::ListView::kScrollWidth + 65});
    session.DragScreen(taken, POINT{taken.x, taken.y + 1000});
    EXPECT_EQ(list.TopRow(), 775 - Visible());
    POINT bottom = OnScreen(POINT{kBarX, kHeight - ui::ListView::kScrollWidth - 5});
    session.DragScreen(bottom, POINT{bottom.x, bottom.y - 1000});
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_EQ(rowClicks, 0);
    // Rows still take clicks after the drags.
    session.ClickAt(list, POINT{30, 1 + 5});
    EXPECT_EQ(list.SelectedRow(), 0);
}

}  // namespace

namespace {

// The list's background colour in the middle of a row, right of its texts.
std::uint32_t RowColour(harness::UiSession& session, const ui::ListView& list, int row) {
    display::Image shown = session.Display().CaptureWindow(list.Hwnd());
    return shown.At(kWidth - 40, 1 + row * ui::ListView::kRowHeight + 9) & 0xFFFFFFu;
}

constexpr std::uint32_t kPlain = 0xFFFFFF, kHot = 0xE5F1FB, kSelected = 0x3399FF;

TEST_F(UiListScrollTest, TheRowUnderTheMouseLightsUpUntilTheMouseLeaves) {
    const int rowY = 1 + 2 * ui::ListView::kRowHeight + 9;
    session.MoveOver(list, POINT{kWidth - 40, rowY});
    EXPECT_EQ(RowColour(session, list, 2), kHot);
    EXPECT_EQ(RowColour(session, list, 1), kPlain);
    // Not on the scroll bar; the selection shows over the light.
    session.MoveOver(list, POINT{kBarX, rowY});
    EXPECT_EQ(RowColour(session, list, 2), kPlain);
    session.ClickAt(list, POINT{kWidth - 40, rowY});
    EXPECT_EQ(RowColour(session, list, 2), kSelected);
    session.MoveOver(list, POINT{kWidth - 40, rowY + ui::ListView::kRowHeight});
    EXPECT_EQ(RowColour(session, list, 3), kHot);
    // Gone from the list, the light goes out.
    session.MoveOver(list, POINT{kWidth + 20, rowY});
    EXPECT_EQ(RowColour(session, list, 3), kPlain);
    EXPECT_EQ(RowColour(session, list, 2), kSelected);
}

}  // namespace
