#include <gtest/gtest.h>

#include "platform/ScreenFit.h"

#include <sstream>
#include <string>

namespace {

std::string text(const QRect& r)
{
    std::ostringstream out;
    out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return out.str();
}

// The strip a title bar takes at the top of a frame.
constexpr int kTitleBar = 30;

} // namespace

// A window kept on one screen and opened on another: every kept frame on every free area comes out no smaller than
// the window can be, inside the area where it can be, and otherwise from the area's top-left corner, so that the
// title bar is on the screen; a frame that already lies inside stays where it was.
TEST(ScreenFit, KeptFramesOnEveryScreen)
{
    const struct {
        const char* screen;
        QRect area;
    } screens[] = {
        { "1600x1000, panel on top", QRect(0, 32, 1600, 968) },
        { "1280x800, panel at the bottom", QRect(0, 0, 1280, 770) },
        { "1280x720 right of another screen, panel on top", QRect(1600, 32, 1280, 688) },
        { "1024x600 below another screen, panel on the left", QRect(48, 1000, 976, 600) },
        { "640x480", QRect(0, 0, 640, 480) },
    };
    const struct {
        const char* kept;
        QRect frame;
    } frames[] = {
        { "small, near the top left", QRect(40, 60, 500, 400) },
        { "the old main window", QRect(300, 120, 790, 750) },
        { "sized on the large screen", QRect(50, 60, 1500, 890) },
        { "hanging off the right and the bottom", QRect(1100, 650, 700, 500) },
        { "hanging off the left and the top", QRect(-300, -200, 700, 500) },
        { "larger than any screen", QRect(0, 0, 3000, 2000) },
        { "on a screen that is gone", QRect(5000, 3000, 800, 600) },
    };
    const QSize leasts[] = { QSize(360, 280), QSize(790, 750) };
    for (const auto& s : screens) {
        for (const auto& f : frames) {
            for (const QSize& least : leasts) {
                SCOPED_TRACE(std::string(s.screen) + ", " + f.kept + ", least " + std::to_string(least.width()) + "x"
                    + std::to_string(least.height()));
                const QRect placed = fittedInto(f.frame, s.area, least);
                SCOPED_TRACE("placed at " + text(placed));
                EXPECT_GE(placed.width(), least.width());
                EXPECT_GE(placed.height(), least.height());
                const QRect titleBar(placed.topLeft(), QSize(std::min(placed.width(), s.area.width()), kTitleBar));
                EXPECT_TRUE(s.area.contains(titleBar)) << "the title bar is on the screen";
                for (const bool across : { true, false }) {
                    const int room = across ? s.area.width() : s.area.height();
                    const int kept = across ? f.frame.width() : f.frame.height();
                    const int smallest = across ? least.width() : least.height();
                    const int size = across ? placed.width() : placed.height();
                    const int start = across ? placed.left() : placed.top();
                    const int areaStart = across ? s.area.left() : s.area.top();
                    if (smallest <= room) {
                        EXPECT_EQ(size, std::max(std::min(kept, room), smallest)) << (across ? "width" : "height");
                        EXPECT_GE(start, areaStart);
                        EXPECT_LE(start + size, areaStart + room) << "inside the area";
                    } else {
                        EXPECT_EQ(size, smallest);
                        EXPECT_EQ(start, areaStart) << "from the edge of the area";
                    }
                }
                if (s.area.contains(f.frame) && f.frame.width() >= least.width()
                    && f.frame.height() >= least.height()) {
                    EXPECT_EQ(placed, f.frame) << "a frame inside the area stays as it was";
                }
            }
        }
    }
}
